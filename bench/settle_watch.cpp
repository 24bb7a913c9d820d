// Starts a program on the X display and watches its windows' pictures through
// the DAMAGE extension, as a user sees them: the start is over when the main
// window's content has stopped changing. Prints one line: exec to the first
// and to the last drawing on the main window (the settled picture), the
// drawings and the probe's paints on the way, the CPU time at the last paint
// and the peak resident memory. With --dialog it then opens the dream dialog
// by its mnemonics (Alt+В, С) and adds how long the dialog took from the key
// to its settled picture.
//
// The program's windows are told from the window manager's by their X
// resource base: the first window created after the exec is the program's
// (Qt makes its client leader before anything maps).

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/startup_probe.h"

namespace {

constexpr long long Ms = 1000000;

// The times are this process's clock when it handled the event, not the server's. FirstDamageNs
// and LastDamageNs mean nothing while Damages is 0.
struct TWatched {
  bool OverrideRedirect = false;
  long long CreatedNs = 0;
  long long FirstDamageNs = 0;
  long long LastDamageNs = 0;
  int Damages = 0;
};

// Figures from the latest probe line; the -1 values stay if the program prints none.
struct TProbe {
  int Paints = 0;
  double CpuMs = -1;
  double ToMainMs = -1;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settle_watch: %s\n", what);
  std::exit(1);
}

// Holds the X connection and the watched program. The order is KeycodeFor, Start, then
// WaitUntilQuiet, and Stop last. Events and probe output are handled only inside WaitUntilQuiet,
// so Windows, Probe and LastActivityNs stand still between waits.
class TWatcher {
 public:
  TWatcher() {
    Connection = xcb_connect(nullptr, &ScreenNumber);
    if (xcb_connection_has_error(Connection) != 0) Fail("cannot open the display");
    const xcb_setup_t* setup = xcb_get_setup(Connection);
    ResourceMask = setup->resource_id_mask;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < ScreenNumber; ++i) xcb_screen_next(&screens);
    Root = screens.data->root;
    MinKeycode = setup->min_keycode;
    MaxKeycode = setup->max_keycode;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(Connection, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) Fail("the X server has no DAMAGE extension");
    // The server assigns extension event numbers at run time, so this one is computed rather than
    // a constant.
    DamageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // DAMAGE expects a version exchange before its other requests; the reply itself is not needed.
    free(xcb_damage_query_version_reply(Connection, xcb_damage_query_version(Connection, 1, 1), nullptr));

    // Reports the creation of the root's children, which is how Handle learns of new top-level
    // windows.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &mask);
  }

  // A keycode that gives keysym, mapping a free one to it if none does; done
  // before the program starts, so it never sees the keyboard change.
  xcb_keycode_t KeycodeFor(xcb_keysym_t keysym, xcb_keysym_t upper) {
    // Both ends count: keycodes 8 to 255 give 248, which still fits the request's 8-bit field.
    const int count = MaxKeycode - MinKeycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        Connection, xcb_get_keyboard_mapping(Connection, MinKeycode, static_cast<uint8_t>(count)), nullptr);
    if (reply == nullptr) Fail("cannot read the keyboard mapping");
    const int perCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    // Both are offsets from MinKeycode, with -1 for none; MinKeycode is added back before a
    // keycode is returned.
    int found = -1;
    int spare = -1;
    for (int code = 0; code < count && found < 0; ++code) {
      bool empty = true;
      for (int i = 0; i < perCode; ++i) {
        if (syms[code * perCode + i] == keysym) found = code;
        if (syms[code * perCode + i] != 0) empty = false;
      }
      // A spare code has no keysym in any column; the first one above keycode 8 is kept.
      if (empty && spare < 0 && code + MinKeycode > 8) spare = code;
    }
    free(reply);
    if (found >= 0) return static_cast<xcb_keycode_t>(found + MinKeycode);
    if (spare < 0) Fail("no free keycode for the mnemonics");
    std::vector<xcb_keysym_t> row(static_cast<std::size_t>(perCode), 0);
    row[0] = keysym;
    if (perCode > 1) row[1] = upper;
    const auto code = static_cast<xcb_keycode_t>(spare + MinKeycode);
    xcb_change_keyboard_mapping(Connection, 1, code, static_cast<uint8_t>(perCode), row.data());
    // The server handles a connection's requests in order, so this reply shows that the new
    // mapping is already in place.
    free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));  // a round trip
    return code;
  }

  void Start(char** argv) {
    // A shared page carries the child's clock reading back across the fork. It starts as zero,
    // which the parent's loop below takes as "not yet written".
    auto* execNs = static_cast<long long*>(
        mmap(nullptr, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    int out[2];
    if (execNs == MAP_FAILED || pipe(out) != 0) Fail("cannot set up the run");
    // The root's event selection may still be in xcb's buffer; unsent, it would let the program's
    // first windows go unnoticed.
    xcb_flush(Connection);
    Child = fork();
    if (Child < 0) Fail("cannot fork");
    if (Child == 0) {
      close(out[0]);
      // The program's standard output becomes the pipe that ReadProbe reads.
      dup2(out[1], STDOUT_FILENO);
      close(out[1]);
      *execNs = bench::MonotonicNs();
      setenv("VEDANOR_PROBE_EXEC_NS", std::to_string(*execNs).c_str(), 1);
      execv(argv[0], argv);
      std::perror(argv[0]);
      // _exit skips the exit handlers and stdio buffers copied from the parent.
      _exit(127);
    }
    // With the parent's write end closed, the pipe can report its end once the program's side is
    // gone.
    close(out[1]);
    ProbeOut = out[0];
    while (*execNs == 0) usleep(50);
    ExecNs = *execNs;
    munmap(execNs, sizeof(long long));
  }

  // Handles events until done() holds and nothing of the program's has
  // changed for quietMs; fails after timeoutMs.
  void WaitUntilQuiet(const std::function<bool()>& done, long long quietMs, long long timeoutMs, const char* what) {
    const long long deadline = bench::MonotonicNs() + timeoutMs * Ms;
    for (;;) {
      const long long now = bench::MonotonicNs();
      // Activity is damage to a watched window or a probe paint line. Both conditions must hold
      // together, so a late drawing starts the quiet period afresh.
      if (done() && now - LastActivityNs >= quietMs * Ms) return;
      if (now > deadline) {
        std::fprintf(stderr, "settle_watch: timed out waiting for %s\n", what);
        Stop();
        std::exit(1);
      }
      pollfd fds[2] = {{xcb_get_file_descriptor(Connection), POLLIN, 0}, {ProbeOut, POLLIN, 0}};
      // Once done() holds, the sleep covers just the rest of the quiet period: with quietMs 300
      // and the last change 120 ms ago, 180 ms. Before that it is 20 ms. The floor of 1 ms below
      // keeps a remainder rounded down to 0 from making poll spin.
      const long long wait = done() ? quietMs * Ms - (now - LastActivityNs) : 20 * Ms;
      poll(fds, ProbeOut >= 0 ? 2 : 1, static_cast<int>(std::max(1LL, wait / Ms)));
      // The queue is drained whatever poll said, because xcb may have read events off the socket
      // earlier while waiting for a reply.
      while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
        Handle(event);
        free(event);
      }
      if (xcb_connection_has_error(Connection) != 0) Fail("the display went away");
      // A hang-up must reach ReadProbe too: it sets ProbeOut to -1, and poll then gets the display
      // alone instead of waking at once on a finished pipe.
      if (ProbeOut >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0) ReadProbe();
    }
  }

  void Key(xcb_keycode_t code, bool press) {
    xcb_test_fake_input(Connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    xcb_flush(Connection);
  }

  void Focus(xcb_window_t window) {
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr);
    // A window that already has the focus is left alone, which spares it a needless change.
    if (focus != nullptr && focus->focus != window)
      xcb_set_input_focus(Connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    free(focus);
    xcb_flush(Connection);
  }

  // The drawn-into window of the program's made after since, ordinary or
  // override-redirect (menus).
  xcb_window_t DrawnWindow(long long since, bool overrideRedirect) const {
    // The map is ordered by window id, so the lowest id wins if several windows qualify.
    for (const auto& [window, watched] : Windows)
      if (watched.CreatedNs >= since && watched.OverrideRedirect == overrideRedirect && watched.Damages > 0)
        return window;
    return XCB_NONE;
  }

  // SIGTERM first, so a program run under a profiler can write its figures.
  void Stop() {
    // Child is -1 before Start and after a stop; passed to kill, -1 would signal every process the
    // user may signal.
    if (Child <= 0) return;
    kill(Child, SIGTERM);
    // Waits up to 500 times 10 ms, about 5 seconds. If the child is reaped here, the next waitpid
    // returns -1 rather than 0, and SIGKILL is skipped.
    for (int i = 0; i < 500 && waitpid(Child, nullptr, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(Child, nullptr, WNOHANG) == 0) {
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
    }
    Child = -1;
  }

  // Must be called before Stop, while the process still has its /proc entry; returns -1 if the
  // file or its VmHWM line is absent.
  long PeakResidentKiB() const {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(Child) + "/status").c_str(), "r");
    if (file == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, file) != nullptr)
      if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(file);
    return kib;
  }

  std::map<xcb_window_t, TWatched> Windows;
  TProbe Probe;
  long long ExecNs = 0;
  long long LastActivityNs = 0;
  pid_t Child = -1;

 private:
  void Handle(xcb_generic_event_t* event) {
    const long long now = bench::MonotonicNs();
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    const int type = event->response_type & 0x7F;
    if (type == XCB_CREATE_NOTIFY) {
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      if (created->parent != Root || Child <= 0) return;
      // Clearing the client's own bits leaves the base: with mask 0x001FFFFF, window 0x02400007
      // gives 0x02400000.
      const uint32_t base = created->window & ~ResourceMask;
      if (!HaveBase) {
        ProgramBase = base;
        HaveBase = true;
      }
      if (base != ProgramBase) return;
      Windows[created->window] = {created->override_redirect != 0, now, 0, 0, 0};
      // Raw rectangles report each drawing without the damage having to be subtracted in between.
      // The flush follows at once because drawing done before the damage object exists is not
      // counted.
      xcb_damage_create(Connection, xcb_generate_id(Connection), created->window,
                        XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
      xcb_flush(Connection);
    } else if (type == DamageEvent) {
      const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      auto found = Windows.find(damage->drawable);
      if (found == Windows.end()) return;
      TWatched& watched = found->second;
      if (watched.Damages++ == 0) watched.FirstDamageNs = now;
      watched.LastDamageNs = now;
      LastActivityNs = now;
    }
  }

  // One read may end in the middle of a line, so Pending keeps the unfinished tail for the next
  // call. End of file or an error closes the pipe for good.
  void ReadProbe() {
    char buffer[4096];
    const ssize_t got = read(ProbeOut, buffer, sizeof buffer);
    if (got <= 0) {
      close(ProbeOut);
      ProbeOut = -1;
      return;
    }
    Pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = Pending.find('\n')) != std::string::npos; Pending.erase(0, end + 1)) {
      const std::string line = Pending.substr(0, end);
      double ms = 0;
      // Only a line that yields all four numbers counts as activity; the program's other output is
      // dropped.
      if (std::sscanf(line.c_str(), "paint n=%d ms=%lf to-main-ms=%lf cpu-ms=%lf", &Probe.Paints, &ms,
                      &Probe.ToMainMs, &Probe.CpuMs) == 4)
        LastActivityNs = bench::MonotonicNs();
    }
  }

  xcb_connection_t* Connection = nullptr;
  int ScreenNumber = 0;
  xcb_window_t Root = XCB_NONE;
  uint32_t ResourceMask = 0;
  uint32_t ProgramBase = 0;
  bool HaveBase = false;
  int DamageEvent = 0;
  xcb_keycode_t MinKeycode = 8;
  xcb_keycode_t MaxKeycode = 255;
  int ProbeOut = -1;
  std::string Pending;
};

double SinceMs(long long from, long long to) { return static_cast<double>(to - from) / 1e6; }

}  // namespace

// Times the main window first and, with --dialog, drives the menu by keys and times the dialog.
// Each wait accepts only windows created since its own starting moment, so earlier ones cannot
// satisfy it.
int main(int argc, char** argv) {
  bool dialog = false;
  long long quietMs = 300;
  int arg = 1;
  // Stops at the first argument without a dash, the program's name, so the options after it go to
  // the program untouched.
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--dialog") == 0)
      dialog = true;
    else if (std::strcmp(argv[arg], "--quiet-ms") == 0 && arg + 1 < argc)
      quietMs = std::atoll(argv[++arg]);
    else
      break;
  }
  if (arg >= argc) {
    std::fputs("usage: settle_watch [--dialog] [--quiet-ms MS] PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }

  TWatcher watcher;
  xcb_keycode_t alt = 0;
  xcb_keycode_t ve = 0;
  xcb_keycode_t es = 0;
  if (dialog) {
    alt = watcher.KeycodeFor(0xFFE9, 0);     // Alt_L
    ve = watcher.KeycodeFor(0x6D7, 0x6F7);   // Cyrillic_ve, Cyrillic_VE
    es = watcher.KeycodeFor(0x6D3, 0x6F3);   // Cyrillic_es, Cyrillic_ES
  }
  watcher.Start(argv + arg);
  const long long started = watcher.ExecNs;
  watcher.WaitUntilQuiet([&] { return watcher.DrawnWindow(started, false) != XCB_NONE; }, quietMs, 20000,
                         "the main window's picture");
  const xcb_window_t main = watcher.DrawnWindow(started, false);
  // Copied now, because the dialog part handles more events and would change these figures.
  const TWatched shown = watcher.Windows[main];
  const TProbe probe = watcher.Probe;
  const long peak = watcher.PeakResidentKiB();
  std::printf("settled-ms=%.3f first-ms=%.3f damage=%d paints=%d to-main-ms=%.3f cpu-ms=%.3f vmhwm-kib=%ld",
              SinceMs(started, shown.LastDamageNs), SinceMs(started, shown.FirstDamageNs), shown.Damages, probe.Paints,
              probe.ToMainMs, probe.CpuMs, peak);

  if (dialog) {
    watcher.Focus(main);
    // The menu is looked for among override-redirect windows made from here on, and needs only
    // half the quiet time: 150 ms for the default 300.
    const long long menuAsked = bench::MonotonicNs();
    watcher.Key(alt, true);
    watcher.Key(ve, true);
    watcher.Key(ve, false);
    watcher.Key(alt, false);
    watcher.WaitUntilQuiet([&] { return watcher.DrawnWindow(menuAsked, true) != XCB_NONE; }, quietMs / 2, 10000,
                           "the menu");
    // Read after the menu has settled, so the dialog's figures leave out the time the menu took.
    const long long asked = bench::MonotonicNs();
    watcher.Key(es, true);
    watcher.Key(es, false);
    watcher.WaitUntilQuiet([&] { return watcher.DrawnWindow(asked, false) != XCB_NONE; }, quietMs, 10000,
                           "the dream dialog");
    const TWatched box = watcher.Windows[watcher.DrawnWindow(asked, false)];
    std::printf(" dialog-ms=%.3f dialog-first-ms=%.3f dialog-damage=%d", SinceMs(asked, box.LastDamageNs),
                SinceMs(asked, box.FirstDamageNs), box.Damages);
  }
  std::printf("\n");
  std::fflush(stdout);
  watcher.Stop();
  return 0;
}
