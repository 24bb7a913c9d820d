// The smallest X session manager the end-to-end run needs: it takes one
// client on a local ICE socket and, when told on standard input, asks it to
// save for a logout that lets it interact, then orders it to die when it
// agreed, or cancels the logout when it did not.
//
// Standard output, one line an event: "address NETWORK-ID" first (the value
// for SESSION_MANAGER), then "registered", "interact", "interact-done 0|1",
// "save-done 0|1", "die" or "cancelled", "closed". Standard input: "logout".
// It ends when its client is gone or its input closes.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn Client = nullptr;
IceConn ClientIce = nullptr;
bool Cancelled = false;
bool Closed = false;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

Status RegisterClient(SmsConn conn, SmPointer, char* previousId) {
  char* id = SmsGenerateClientID(conn);
  SmsRegisterClientReply(conn, id);
  std::free(id);
  std::free(previousId);
  Say("registered");
  return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int) {
  Say("interact");
  SmsInteract(conn);
}

void InteractDone(SmsConn conn, SmPointer, Bool cancelShutdown) {
  Say(cancelShutdown ? "interact-done 1" : "interact-done 0");
  if (cancelShutdown) Cancelled = true;
  (void)conn;
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void SaveYourselfDone(SmsConn conn, SmPointer, Bool success) {
  Say(success ? "save-done 1" : "save-done 0");
  if (Cancelled || !success) {
    SmsShutdownCancelled(conn);
    Say("cancelled");
    Cancelled = false;
    return;
  }
  SmsDie(conn);
  Say("die");
}

void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  SmsCleanUp(conn);
  Client = nullptr;
  Closed = true;
  Say("closed");
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  Client = conn;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  return 1;
}

// Any local client may connect: the socket is the test's own.
Bool AllowHost(char*) { return True; }

}  // namespace

int main() {
  char error[256] = "";
  if (!SmsInitialize("vedanor-e2e", "1", NewClient, nullptr, AllowHost, sizeof error, error)) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listening = nullptr;
  if (!IceListenForConnections(&count, &listening, sizeof error, error)) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  // Only the local socket is offered; the TCP one stays unused.
  std::vector<IceListenObj> local;
  std::string address;
  for (int i = 0; i < count; ++i) {
    IceSetHostBasedAuthProc(listening[i], AllowHost);
    char* id = IceGetListenConnectionString(listening[i]);
    if (std::strncmp(id, "local/", 6) == 0) {
      local.push_back(listening[i]);
      if (address.empty()) address = id;
    }
    std::free(id);
  }
  if (address.empty()) {
    std::fputs("session manager: no local ICE socket\n", stderr);
    return 1;
  }
  std::printf("address %s\n", address.c_str());
  std::fflush(stdout);

  std::string input;
  while (!Closed) {
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (IceListenObj listen : local) fds.push_back({IceGetListenConnectionNumber(listen), POLLIN, 0});
    const bool pollingClient = ClientIce != nullptr;
    if (pollingClient) fds.push_back({IceConnectionNumber(ClientIce), POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) return 1;
    if (fds[0].revents != 0) {
      char chunk[256];
      const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
      if (got <= 0) break;
      input.append(chunk, static_cast<std::size_t>(got));
      for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1))
        if (input.compare(0, end, "logout") == 0 && Client != nullptr)
          SmsSaveYourself(Client, SmSaveGlobal, True, SmInteractStyleAny, False);
    }
    for (std::size_t i = 0; i < local.size(); ++i) {
      if (fds[1 + i].revents == 0) continue;
      IceAcceptStatus status;
      IceConn ice = IceAcceptConnection(local[i], &status);
      if (ice == nullptr) continue;
      while (IceConnectionStatus(ice) == IceConnectPending) IceProcessMessages(ice, nullptr, nullptr);
      if (IceConnectionStatus(ice) == IceConnectAccepted) ClientIce = ice;
      else IceCloseConnection(ice);
    }
    if (pollingClient && fds.back().revents != 0 &&
        IceProcessMessages(ClientIce, nullptr, nullptr) == IceProcessMessagesConnectionClosed) {
      if (!Closed) Say("closed");
      Closed = true;
    }
  }
  IceFreeListenObjs(count, listening);
  return 0;
}
