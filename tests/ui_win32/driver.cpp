// The test program inside the same Wine as vedanor.exe: it finds the
// program's windows and reads them, and posts, sends, clicks and types into
// them through the Windows interface, one command a line on stdin, one JSON
// answer a line on stdout (UTF-8). The scenario that decides what is right
// runs outside (win32_e2e.py).
//
//   windows                      the program's visible top-level windows, described (an edit
//                                with the name a screen reader is told)
//   post HWND MSG WPARAM LPARAM  PostMessageW
//   send HWND MSG WPARAM LPARAM  SendMessageTimeoutW, 5 s; the result
//   sendlater HWND MSG WPARAM LPARAM   the same from another thread, the result logged later
//   later                        the results of sendlater so far
//   click HWND                   BM_CLICK, posted (a click that opens a modal must not block us)
//   keys VK[+VK...] ...          SendInput: each chord pressed and released in order
//   type TEXT                    SendInput of each character as Unicode, as an input method does
//   front HWND                   SetForegroundWindow
//   settext HWND TEXT            WM_SETTEXT, as an accessibility tool sets a value
//   clip-set TEXT / clip-get     the clipboard
//   menu HWND                    whether another process can read the window's menu
//   acp                          the ANSI code page of this Windows
//   lines HWND                   a text control's lines as its own font measures them:
//                                the font's line height, each line's width, its client area
//   quit

#define WIN32_LEAN_AND_MEAN
#define UNICODE
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Converts in two passes: the first call, given no buffer, returns the byte count and the second
// fills a string of that size. The length goes in explicitly, so no terminating zero is counted:
// two Cyrillic letters come out as exactly four bytes.
std::string Utf8(const std::wstring& text) {
  // The conversion call treats a length of zero as an error, so empty text never reaches it.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The inverse of Utf8. A character outside the basic plane becomes two UTF-16 units here, which
// Type then sends one after the other.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// What a screen reader is told a control is called: the name of its client
// object, through Windows' accessibility layer, loaded as a reader loads it.
std::wstring ReaderName(HWND control) {
  using TFromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  using TFree = void(WINAPI*)(BSTR);
  // Both libraries are loaded on the first call and never freed, so the function pointers kept
  // beside them stay valid for later calls.
  static const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
  static const HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
  static const auto fromWindow = reinterpret_cast<TFromWindow>(
      reinterpret_cast<void*>(GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
  static const auto freeString = reinterpret_cast<TFree>(reinterpret_cast<void*>(GetProcAddress(oleaut, "SysFreeString")));
  IAccessible* accessible = nullptr;
  // The pointers are tested before the call through them. On this early return no object was
  // handed over, so there is nothing to release.
  if (fromWindow == nullptr || freeString == nullptr ||
      FAILED(fromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&accessible))))
    return L"(no accessible object)";
  VARIANT self{};
  self.vt = VT_I4;
  // CHILDID_SELF asks for the name of the object itself, not of one of its children.
  self.lVal = CHILDID_SELF;
  std::wstring name;
  BSTR text = nullptr;
  // A control without a name may answer with a success code and a null string, and a wstring must
  // not be built from null.
  if (SUCCEEDED(accessible->get_accName(self, &text)) && text != nullptr) name = text;
  // The string and the object both belong to the caller. SysFreeString accepts null, so the
  // nameless case needs no test.
  freeString(text);
  accessible->Release();
  return name;
}

// Returns the text as a JSON string with its quotes. Line breaks have to be escaped for the
// protocol too, since a raw one would split the answer over two lines.
std::string Json(const std::wstring& text) {
  std::string out = "\"";
  for (const char c : Utf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative and so less
        // than 0x20: the first byte of И, 0xD0, would be -48. Such bytes pass through unchanged.
        // The escape takes six characters and a zero, which fit in the eight.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Handles travel as decimal numbers, and a null handle as 0, which is how "no owner" or "no focus"
// reads in the answers.
std::string Handle(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

// Base 0 lets the scenario write a handle in decimal or, with 0x, in hexadecimal.
HWND ToHandle(const std::string& text) { return reinterpret_cast<HWND>(std::strtoull(text.c_str(), nullptr, 0)); }

// Sends WM_GETTEXT itself because GetWindowTextW does not fetch the text of a control in another
// process. The system carries the buffer across. At most 4095 characters come back, and the call
// waits until the window's thread answers.
std::wstring Text(HWND window) {
  wchar_t buffer[4096];
  const LRESULT length = SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::string Rect(const RECT& rect) {
  return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom) + "]";
}

// Describes one window and its direct children as a JSON object. The focus is passed in because it
// belongs to the program's thread, and GetFocus here would report only this thread's own.
std::string Describe(HWND window, HWND focus) {
  RECT frame{}, client{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::ostringstream out;
  // The two rectangles differ in form: "rect" is left, top, right, bottom on the screen, while
  // "client" is the screen position of the corner, then width and height. A client area of 292 by
  // 173 at (104, 123) is written [104,123,292,173].
  out << "{\"hwnd\":" << Handle(window) << ",\"class\":" << Json(ClassOf(window)) << ",\"caption\":" << Json(Text(window))
      << ",\"rect\":" << Rect(frame) << ",\"client\":[" << origin.x << "," << origin.y << "," << client.right << ","
      << client.bottom << "],\"enabled\":" << (IsWindowEnabled(window) ? "true" : "false")
      << ",\"style\":" << GetWindowLongW(window, GWL_STYLE) << ",\"classstyle\":" << GetClassLongPtrW(window, GCL_STYLE)
      << ",\"icon\":" << (GetClassLongPtrW(window, GCLP_HICON) != 0 ? "true" : "false")
      << ",\"owner\":" << Handle(GetWindow(window, GW_OWNER)) << ",\"iconic\":" << (IsIconic(window) ? "true" : "false")
      << ",\"controls\":[";
  bool first = true;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    GetWindowRect(child, &rect);
    const std::wstring className = ClassOf(child);
    // The id is cut to a signed 16-bit number, so the 65535 usual for static controls reads as -1.
    out << (first ? "" : ",") << "{\"hwnd\":" << Handle(child) << ",\"class\":" << Json(className)
        << ",\"id\":" << static_cast<short>(GetDlgCtrlID(child)) << ",\"text\":" << Json(Text(child))
        << ",\"style\":" << GetWindowLongW(child, GWL_STYLE) << ",\"rect\":" << Rect(rect)
        << ",\"visible\":" << (IsWindowVisible(child) ? "true" : "false") << ",\"focused\":" << (child == focus ? "true" : "false");
    // Window class names ignore case, so the comparison does too. The LB_ messages mean something
    // only to a list box, hence the test before sending them.
    if (_wcsicmp(className.c_str(), L"ListBox") == 0) {
      const auto count = SendMessageW(child, LB_GETCOUNT, 0, 0);
      out << ",\"items\":[";
      for (LRESULT i = 0; i < count; ++i) {
        wchar_t item[512] = {};
        // LB_GETTEXT takes no buffer size, so the length is asked first. A text of up to 510
        // characters is fetched; a longer item keeps its place in the list but appears as an empty
        // string.
        if (SendMessageW(child, LB_GETTEXTLEN, i, 0) < 511) SendMessageW(child, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
        out << (i == 0 ? "" : ",") << Json(item);
      }
      // With nothing selected, LB_GETCURSEL gives -1.
      out << "],\"selected\":" << SendMessageW(child, LB_GETCURSEL, 0, 0);
    }
    if (_wcsicmp(className.c_str(), L"Edit") == 0)
      out << ",\"limit\":" << SendMessageW(child, EM_GETLIMITTEXT, 0, 0) << ",\"reader\":" << Json(ReaderName(child));
    out << "}";
    first = false;
  }
  out << "]}";
  return out.str();
}

// The program is the process of the main window of class "TWindow".
std::string Windows() {
  const HWND main = FindWindowW(L"TWindow", nullptr);
  // With no main window the answer has only an empty list, without "active", "focus" or
  // "foreground".
  if (main == nullptr) return "{\"windows\":[]}";
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(main, &process);
  GUITHREADINFO gui{};
  // GetGUIThreadInfo refuses a structure whose size is not filled in. If the call fails, the
  // zeroed handles are reported as 0.
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(thread, &gui);
  struct TFound {
    DWORD Process;
    std::vector<HWND> Windows;
  } found{process, {}};
  // EnumWindows takes a plain function pointer, so the lambda captures nothing and gets its
  // results' address through LPARAM. Returning TRUE keeps the enumeration going. The filter is the
  // process, so dialogs and message boxes are found as well as the main window.
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& found = *reinterpret_cast<TFound*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == found.Process && IsWindowVisible(window)) found.Windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  // "active" and "focus" belong to the main window's thread, while "foreground" is the whole
  // session's and may be a window of another program.
  std::string out = "{\"active\":" + Handle(gui.hwndActive) + ",\"focus\":" + Handle(gui.hwndFocus) +
                    ",\"foreground\":" + Handle(GetForegroundWindow()) + ",\"windows\":[";
  for (std::size_t i = 0; i < found.Windows.size(); ++i) out += (i ? "," : "") + Describe(found.Windows[i], gui.hwndFocus);
  return out + "]}";
}

WORD KeyCode(const std::string& name) {
  static const std::pair<const char*, WORD> names[] = {
      {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},    {"Down", VK_DOWN},  {"Up", VK_UP},
      {"Left", VK_LEFT},     {"Right", VK_RIGHT},   {"Alt", VK_MENU},   {"Shift", VK_SHIFT}, {"Ctrl", VK_CONTROL},
      {"F4", VK_F4},         {"F10", VK_F10},       {"Space", VK_SPACE}, {"Back", VK_BACK}};
  for (const auto& [n, code] : names)
    if (name == n) return code;
  // Virtual key codes equal the capital's ASCII code for A to Z and the digit's for 0 to 9, so "a"
  // gives 0x41. This holds for no other characters. The 0 below is no key's code and tells Keys
  // that the name is unknown.
  if (name.size() == 1) return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  return 0;
}

// Puts the whole batch into the input stream in one call, so other input cannot fall between its
// events. It goes to whichever window has the foreground, so "front" comes first. The vector is
// emptied, and the pause separates one batch from the next.
void Send(std::vector<INPUT>& inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  inputs.clear();
  Sleep(30);
}

std::string Keys(std::istringstream& words) {
  std::string chord;
  while (words >> chord) {
    std::vector<WORD> codes;
    std::stringstream parts(chord);
    for (std::string part; std::getline(parts, part, '+');) {
      const WORD code = KeyCode(part);
      // The chord is looked up in full before any of it is sent, so an unknown name leaves no key
      // held down. Chords earlier on the line have already been sent.
      if (code == 0) return "{\"error\":\"unknown key " + part + "\"}";
      codes.push_back(code);
    }
    std::vector<INPUT> inputs;
    for (const WORD code : codes) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = code;
      inputs.push_back(input);
    }
    // Keys are released in reverse, so a modifier outlasts the key it modifies: Ctrl+A becomes
    // Ctrl down, A down, A up, Ctrl up.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = *code;
      input.ki.dwFlags = KEYEVENTF_KEYUP;
      inputs.push_back(input);
    }
    Send(inputs);
  }
  return "{\"ok\":true}";
}

std::string Type(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (const wchar_t c : text)
    for (const DWORD flags : {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and the virtual key stays
      // 0, so the text does not depend on the keyboard layout.
      input.ki.wScan = c;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  Send(inputs);
  return "{\"ok\":true}";
}

std::string SetClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return "{\"error\":\"clipboard\"}";
  EmptyClipboard();
  // The clipboard requires movable memory and text that ends in a zero: four letters take (4 + 1)
  // * 2 = 10 bytes. Once SetClipboardData has accepted the block it belongs to the system, so it
  // is not freed here.
  const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(data);
  SetClipboardData(CF_UNICODETEXT, data);
  CloseClipboard();
  return "{\"ok\":true}";
}

std::string GetClipboard() {
  std::wstring text;
  if (OpenClipboard(nullptr)) {
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      // The block remains the clipboard's: it is copied while locked and before the clipboard
      // closes, and never freed here. A clipboard without text gives an empty string.
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  return "{\"text\":" + Json(text) + "}";
}

// The control's font, read through its handle (GDI's objects are shared
// between the processes of a session), else the desktop's message font.
std::string Lines(HWND control) {
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  // GetObjectW returns the number of bytes written, so a full LOGFONTW proves that the handle
  // could be read. "own" in the answer tells which of the two fonts was measured.
  const bool own = handle != nullptr && GetObjectW(handle, sizeof font, &font) == sizeof font;
  if (!own) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font = metrics.lfMessageFont;
  }
  // Measuring uses a font made here from the description, so deleting it later leaves the
  // control's own font alone.
  const HFONT made = CreateFontIndirectW(&font);
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, made);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  std::string widths;
  const std::wstring text = Text(control);
  // Only line breaks split the text, so a width is that of the unwrapped line. The <= keeps an
  // empty last line: "ab\r\n" gives the width of "ab", then start = 4 equals the size and adds a
  // 0. Empty text gives a single 0.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::size_t length = end - start;
    if (length > 0 && text[start + length - 1] == L'\r') --length;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(length), &size);
    widths += (widths.empty() ? "" : ",") + std::to_string(size.cx);
    start = end + 1;
  }
  // A font cannot be deleted properly while a device context holds it, so the old one is selected
  // back first.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(made);
  RECT client{};
  GetClientRect(control, &client);
  const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  return "{\"face\":" + Json(font.lfFaceName) + ",\"own\":" + (own ? "true" : "false") +
         ",\"lineheight\":" + std::to_string(metrics.tmHeight) + ",\"widths\":[" + widths +
         "],\"client\":[" + std::to_string(client.right) + "," + std::to_string(client.bottom) +
         "],\"scrolls\":" + ((style & (WS_VSCROLL | WS_HSCROLL)) != 0 ? "true" : "false") + "}";
}

// Guards LaterResults, which the detached threads of "sendlater" append to while the command loop
// reads it. Results stand in order of completion, not of sending, and "later" does not remove
// them.
std::mutex LaterLock;
std::vector<std::string> LaterResults;

// Takes the rest of the line as text after >> has read the words before it. Only the one
// separating space is dropped, so further leading spaces belong to the text.
std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  return rest;
}

// Carries out one command and returns its JSON answer. Numbers are read as decimal, and missing
// ones stay 0.
std::string Run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "windows") return Windows();
  if (command == "post" || command == "send" || command == "sendlater") {
    std::string hwnd;
    UINT message = 0;
    unsigned long long wParam = 0;
    long long lParam = 0;
    words >> hwnd >> message >> wParam >> lParam;
    const HWND window = ToHandle(hwnd);
    // Here "ok" means only that the message was queued, not that the window has handled it.
    if (command == "post")
      return PostMessageW(window, message, wParam, lParam) ? "{\"ok\":true}" : "{\"ok\":false}";
    if (command == "sendlater") {
      // The thread outlives this call, so it copies the values it needs. Its long limit lets a
      // message that opens a modal return once later commands have closed the modal.
      std::thread([=] {
        DWORD_PTR result = 0;
        const LRESULT sent = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 60000, &result);
        // The lock is taken only after the wait, so "later" can answer while messages are still
        // pending.
        const std::lock_guard lock(LaterLock);
        LaterResults.push_back("{\"message\":" + std::to_string(message) + ",\"sent\":" + (sent ? "true" : "false") +
                               ",\"result\":" + std::to_string(result) + "}");
      }).detach();
      return "{\"ok\":true}";
    }
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
    // "sent" is false when the window did not answer in time or the call failed; "result" has a
    // meaning only when it is true.
    return std::string("{\"sent\":") + (sent ? "true" : "false") + ",\"result\":" + std::to_string(result) + "}";
  }
  if (command == "later") {
    const std::lock_guard lock(LaterLock);
    std::string out = "{\"results\":[";
    for (std::size_t i = 0; i < LaterResults.size(); ++i) out += (i ? "," : "") + LaterResults[i];
    return out + "]}";
  }
  if (command == "click") {
    std::string hwnd;
    words >> hwnd;
    return PostMessageW(ToHandle(hwnd), BM_CLICK, 0, 0) ? "{\"ok\":true}" : "{\"ok\":false}";
  }
  if (command == "keys") return Keys(words);
  if (command == "type") return Type(Wide(Rest(words)));
  if (command == "front") {
    std::string hwnd;
    words >> hwnd;
    return SetForegroundWindow(ToHandle(hwnd)) ? "{\"ok\":true}" : "{\"ok\":false}";
  }
  if (command == "settext") {
    std::string hwnd;
    words >> hwnd;
    const std::wstring text = Wide(Rest(words));
    DWORD_PTR result = 0;
    // The system copies the text of WM_SETTEXT into the other process, and the call waits, so the
    // local string lives long enough.
    SendMessageTimeoutW(ToHandle(hwnd), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 5000, &result);
    return "{\"ok\":true}";
  }
  if (command == "clip-set") return SetClipboard(Wide(Rest(words)));
  if (command == "clip-get") return GetClipboard();
  if (command == "lines") {
    std::string hwnd;
    words >> hwnd;
    return Lines(ToHandle(hwnd));
  }
  if (command == "acp") return "{\"acp\":" + std::to_string(GetACP()) + "}";
  if (command == "menu") {
    std::string hwnd;
    words >> hwnd;
    const HMENU menu = GetMenu(ToHandle(hwnd));
    // -2 stands for no menu, apart from the -1 that GetMenuItemCount returns when it fails.
    return "{\"items\":" + std::to_string(menu != nullptr ? GetMenuItemCount(menu) : -2) + "}";
  }
  return "{\"error\":\"unknown command\"}";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "quit") break;
    // endl flushes each answer, without which a caller reading through a pipe could wait for a
    // line still in the buffer. "quit" gets no answer, and the end of the input stops the loop as
    // well.
    std::cout << Run(line) << std::endl;
  }
  return 0;
}
