// Presses keys by their key codes through XTEST, as a keyboard would: the
// server applies its own layout group and modifiers to them. xdotool picks
// keys by symbol and locks the group it finds a symbol in, so it cannot
// type on a second group kept active.
//   press_keys CODE[+CODE...] ...   e.g. 66 (Caps Lock), 64+40 (Alt and the D key)

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "press_keys: no X display\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    std::vector<std::uint8_t> codes;
    std::string chord = argv[i];
    for (std::size_t start = 0; start <= chord.size();) {
      const std::size_t plus = chord.find('+', start);
      const std::string code = chord.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
      codes.push_back(static_cast<std::uint8_t>(std::atoi(code.c_str())));
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    for (const std::uint8_t code : codes)
      xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
      xcb_test_fake_input(connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // A round trip: the keys are in before the next chord.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  xcb_disconnect(connection);
  return 0;
}
