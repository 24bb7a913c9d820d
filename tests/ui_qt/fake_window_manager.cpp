// A window manager of the least kind, for the frame-fit test: it starts the
// program, maps and configures its windows as asked without framing them,
// and reports at what size the main window was first mapped and every size
// it was given afterwards. What it says about frames depends on its mode:
//   answer   lists _NET_REQUEST_FRAME_EXTENTS and answers it with the extents given
//   silent   lists it but never answers
//   old      does not list it
//   none     is no window manager: it only watches
//   gone     only watches too, but leaves a list that says it answers, as a
//            window manager that has ended may leave one
// In every mode but none it sets _NET_FRAME_EXTENTS when it maps a window, as a
// real one does. Prints one line once the window has been left alone for
// half a second, ends the program and exits; the line ends with where a
// window manager that honours the window's gravity would put the outer frame.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fake_window_manager: %s\n", what);
  std::exit(2);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) Fail("cannot intern an atom");
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

std::string SizeOf(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (geometry == nullptr) return "gone";
  const std::string size = std::to_string(geometry->width) + "x" + std::to_string(geometry->height);
  std::free(geometry);
  return size;
}

// Where the outer frame's top-left corner goes for the window as it stands:
// with static gravity the frame is put around the window, with any other
// (north-west is what the program asks for otherwise) the window's position
// is the frame's.
std::string FrameAt(xcb_connection_t* connection, xcb_window_t window, const uint32_t extents[4], bool framed) {
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (geometry == nullptr) return "gone";
  int x = geometry->x;
  int y = geometry->y;
  std::free(geometry);
  xcb_get_property_reply_t* hints = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
      nullptr);
  constexpr uint32_t GravityGiven = 1u << 9;
  constexpr uint32_t StaticGravity = 10;
  if (hints != nullptr && hints->format == 32 && xcb_get_property_value_length(hints) >= 18 * 4) {
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(hints));
    if (framed && (values[0] & GravityGiven) != 0 && values[17] == StaticGravity) {
      x -= static_cast<int>(extents[0]);
      y -= static_cast<int>(extents[2]);
    }
  }
  std::free(hints);
  return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fputs("usage: fake_window_manager answer|silent|old|none|gone LEFT RIGHT TOP BOTTOM PROGRAM...\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  const uint32_t extents[4] = {static_cast<uint32_t>(std::atoi(argv[2])), static_cast<uint32_t>(std::atoi(argv[3])),
                               static_cast<uint32_t>(std::atoi(argv[4])), static_cast<uint32_t>(std::atoi(argv[5]))};
  const bool managing = mode != "none" && mode != "gone";

  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) Fail("cannot open the display");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t frameExtents = Atom(connection, "_NET_FRAME_EXTENTS");

  const uint32_t rootMask = managing ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                     : XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  if (xcb_generic_error_t* error = xcb_request_check(
          connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &rootMask))) {
    std::free(error);
    Fail("another window manager runs");
  }
  if (mode != "none") {
    const xcb_window_t checkWindow = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, checkWindow, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    for (const xcb_window_t on : {root, checkWindow})
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, on, check, XCB_ATOM_WINDOW, 32, 1, &checkWindow);
    const xcb_atom_t list[] = {frameExtents, request};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, supported, XCB_ATOM_ATOM, 32, mode == "old" ? 1 : 2,
                        list);
    if (!managing) xcb_destroy_window(connection, checkWindow);
  }
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // all set before it starts

  const pid_t program = fork();
  if (program < 0) Fail("cannot fork");
  if (program == 0) {
    execv(argv[6], argv + 6);
    std::perror(argv[6]);
    _exit(127);
  }

  int asked = 0;
  xcb_window_t main = XCB_NONE;
  std::string mappedAt;
  std::string afterMap;
  long long lastChange = 0;
  const long long deadline = NowMs() + 10000;
  while (main == XCB_NONE || NowMs() - lastChange < 500) {
    if (NowMs() > deadline) {
      kill(program, SIGKILL);
      Fail("the program's window did not map and settle in time");
    }
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&fd, 1, 50);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      switch (event->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
          const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
          if (message->type != request) break;
          ++asked;
          if (mode == "answer")
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, message->window, frameExtents, XCB_ATOM_CARDINAL,
                                32, 4, extents);
          break;
        }
        case XCB_MAP_REQUEST: {
          const auto* map = reinterpret_cast<xcb_map_request_event_t*>(event);
          if (main == XCB_NONE) {
            main = map->window;
            mappedAt = SizeOf(connection, main);
            lastChange = NowMs();
          }
          xcb_change_property(connection, XCB_PROP_MODE_REPLACE, map->window, frameExtents, XCB_ATOM_CARDINAL, 32, 4,
                              extents);
          xcb_map_window(connection, map->window);
          break;
        }
        case XCB_MAP_NOTIFY: {
          const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
          if (managing || main != XCB_NONE || map->override_redirect != 0) break;
          main = map->window;
          mappedAt = SizeOf(connection, main);
          lastChange = NowMs();
          break;
        }
        case XCB_CONFIGURE_REQUEST: {
          const auto* configure = reinterpret_cast<xcb_configure_request_event_t*>(event);
          uint32_t values[7];
          int count = 0;
          const uint16_t mask = configure->value_mask;
          if (mask & XCB_CONFIG_WINDOW_X) values[count++] = static_cast<uint32_t>(configure->x);
          if (mask & XCB_CONFIG_WINDOW_Y) values[count++] = static_cast<uint32_t>(configure->y);
          if (mask & XCB_CONFIG_WINDOW_WIDTH) values[count++] = configure->width;
          if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[count++] = configure->height;
          if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[count++] = configure->border_width;
          if (mask & XCB_CONFIG_WINDOW_SIBLING) values[count++] = configure->sibling;
          if (mask & XCB_CONFIG_WINDOW_STACK_MODE) values[count++] = configure->stack_mode;
          xcb_configure_window(connection, configure->window, mask, values);
          break;
        }
        case XCB_CONFIGURE_NOTIFY: {
          const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
          if (configure->window != main || main == XCB_NONE) break;
          const std::string size = std::to_string(configure->width) + "x" + std::to_string(configure->height);
          const std::size_t last = afterMap.rfind(' ');
          const std::string previous = afterMap.empty() ? mappedAt : afterMap.substr(last + 1);
          if (size != previous) {
            afterMap += (afterMap.empty() ? "" : " ") + size;
            lastChange = NowMs();
          }
          break;
        }
        default:
          break;
      }
      std::free(event);
    }
    xcb_flush(connection);
    if (xcb_connection_has_error(connection) != 0) Fail("the display went away");
  }
  std::printf("asked=%d mapped=%s after-map=%s final=%s frame-at=%s\n", asked, mappedAt.c_str(),
              afterMap.empty() ? "none" : afterMap.c_str(), SizeOf(connection, main).c_str(),
              FrameAt(connection, main, extents, managing).c_str());
  std::fflush(stdout);
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  if (mode != "none")
    for (const xcb_atom_t property : {supported, check}) xcb_delete_property(connection, root, property);
  xcb_disconnect(connection);
  return 0;
}
