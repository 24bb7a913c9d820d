#include <cstdio>
#include <cstdlib>

#include "ui/placement.h"
#include "ui/session.h"
#include "ui/win32/win32_internal.h"
#include "ui/win32/win32_text.h"

namespace ui::win32 {

namespace {

// Windows' question whether the session may end, handed to the layer's rule.
class TEndSessionRequest : public TSessionRequest {
 public:
  explicit TEndSessionRequest(LPARAM why) : Why(why) {}
  // A critical end (a power failure, an update) leaves no time to ask.
  bool AllowsInteraction() override { return (static_cast<DWORD>(Why) & ENDSESSION_CRITICAL) == 0; }
  void Cancel() override {}
  void Release() override {}

 private:
  LPARAM Why;
};

TWin32Screen* ScreenOf(HWND window) {
  return reinterpret_cast<TWin32Screen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int SystemCoordinate(int value) { return value == ui::CW_USEDEFAULT ? static_cast<int>(0x80000000) : value; }

HMENU BuildMenu(int menuId) {
  const TMenuResource* menu = FindMenu(menuId);
  if (menu == nullptr) return nullptr;
  const HMENU bar = CreateMenu();
  for (const TMenuPopup& popup : menu->Popups) {
    const HMENU items = CreatePopupMenu();
    for (const TMenuItem& item : popup.Items) {
      if (item.Text == nullptr)
        AppendMenuW(items, MF_SEPARATOR, 0, nullptr);
      else
        AppendMenuW(items, MF_STRING, static_cast<UINT_PTR>(item.Id), ToWide(item.Text).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items), ToWide(popup.Text).c_str());
  }
  return bar;
}

// The outer frame at its place and size for the window's dpi, moved inside
// the work area of its monitor where it would stand partly off-screen.
::RECT FrameFor(const TWindowAttr& attr, UINT dpi, const ::RECT& made) {
  ::RECT frame = made;
  if (attr.W != ui::CW_USEDEFAULT) {
    frame.right = frame.left + Scaled(attr.W, dpi);
    frame.bottom = frame.top + Scaled(attr.H, dpi);
  }
  if (attr.X != ui::CW_USEDEFAULT) {
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    frame.left = Scaled(attr.X, dpi);
    frame.top = Scaled(attr.Y, dpi);
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) return frame;
  return KeptInside(frame, monitor.rcWork);
}

}  // namespace

::RECT KeptInside(const ::RECT& frame, const ::RECT& area) {
  const TPixelRect kept = KeepInside({frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top},
                                     {area.left, area.top, area.right - area.left, area.bottom - area.top});
  return {kept.Left, kept.Top, kept.Left + kept.Width, kept.Top + kept.Height};
}

TWin32Screen::TWin32Screen() : State(std::make_unique<TState>()) { State->Instance = GetModuleHandleW(nullptr); }

TWin32Screen::~TWin32Screen() {
  // The window object may be gone already: the window goes without asking it.
  if (State->Main != nullptr) {
    SetWindowLongPtrW(State->Main, GWLP_USERDATA, 0);
    ::DestroyWindow(State->Main);
  }
}

void* TWin32Screen::MainHandle() const { return State->Main; }

void* TWin32Screen::ModalOwner(const TWindow* owner) const {
  if (owner == nullptr) return nullptr;
  if (!State->Modals.empty()) return State->Modals.back();
  return State->Main;
}

void TWin32Screen::Invalidate(TWindow& window, bool erase) {
  if (&window == State->MainWindow && State->Main != nullptr) ::InvalidateRect(State->Main, nullptr, erase);
}

bool TWin32Screen::CreateMainWindow(TWindow& window) {
  ui::WNDCLASS windowClass{};
  window.GetWindowClass(windowClass);
  const std::wstring className = ToWide(windowClass.lpszClassName != nullptr ? windowClass.lpszClassName : "TWindow");
  WNDCLASSEXW system{};
  system.cbSize = sizeof system;
  system.style = windowClass.style;
  system.lpfnWndProc = &MainWindowProc;
  system.cbClsExtra = windowClass.cbClsExtra;
  system.cbWndExtra = windowClass.cbWndExtra;
  system.hInstance = State->Instance;
  if (windowClass.hIcon == ui::IDI_APPLICATION) {
    system.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  } else {
    system.hIcon = ProgramIcon(State->Instance, windowClass.hIcon, GetSystemMetrics(SM_CXICON));
    system.hIconSm = ProgramIcon(State->Instance, windowClass.hIcon, GetSystemMetrics(SM_CXSMICON));
  }
  system.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(windowClass.hCursor));
  system.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(windowClass.hbrBackground));
  system.lpszClassName = className.c_str();
  if (RegisterClassExW(&system) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  const TWindowAttr& attr = window.Attr;
  State->MainWindow = &window;
  const HWND main = CreateWindowExW(attr.ExStyle, className.c_str(), ToWide(attr.Title).c_str(), attr.Style & ~WS_VISIBLE,
                                    SystemCoordinate(attr.X), SystemCoordinate(attr.Y), SystemCoordinate(attr.W),
                                    SystemCoordinate(attr.H), nullptr, BuildMenu(attr.Menu), State->Instance, this);
  if (main == nullptr) {
    State->MainWindow = nullptr;
    return false;
  }
  ::RECT made{};
  GetWindowRect(main, &made);
  const ::RECT frame = FrameFor(attr, DpiOf(main), made);
  SetWindowPos(main, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The show state Windows passed to the program at start.
  ShowWindow(main, SW_SHOWDEFAULT);
  UpdateWindow(main);
  return true;
}

int TWin32Screen::RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void TWin32Screen::DestroyWindow(TWindow& window) {
  if (&window != State->MainWindow || State->Main == nullptr) return;
  State->CloseGranted = true;
  ::DestroyWindow(State->Main);
}

void TWin32Screen::PostQuit(int exitCode) {
  // Every modal loop hands the quit on to the one around it.
  ::PostQuitMessage(exitCode);
}

void TWin32Screen::EndProgram(int code) {
  // The platform's halt: no window or loop gets a say any more.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<TWin32Screen*>(create->lpCreateParams)->Internal().Main = window;
  }
  TWin32Screen* screen = ScreenOf(window);
  if (screen == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  TWin32Screen::TState& state = screen->Internal();
  TWindow* owner = state.MainWindow;
  switch (message) {
    case WM_COMMAND:
      // A menu choice or an accelerator, whichever way it came.
      if (lParam == 0 && owner != nullptr) owner->Command(LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      if (state.CloseGranted || owner == nullptr) {
        ::DestroyWindow(window);
        return 0;
      }
      // The question decides; the window goes through DestroyWindow when it may.
      owner->CloseWindow();
      return 0;
    case WM_QUERYENDSESSION: {
      // The same question as a close, over whatever is up; the answer is the
      // session's. Asked once, however often Windows asks meanwhile.
      if (QuitPosted() || Application == nullptr || state.CloseGranted) return TRUE;
      if (state.AskingEndSession) return FALSE;
      state.AskingEndSession = true;
      TEndSessionRequest request(lParam);
      const bool agreed = AnswerSessionEnd(request, *Application);
      state.AskingEndSession = false;
      // Agreed, the window goes without asking again.
      state.CloseGranted = agreed;
      return agreed ? TRUE : FALSE;
    }
    case WM_ENDSESSION:
      // Windows may end the process at any moment once this returns, so the
      // program ends here, with its own code, instead of racing that through
      // its loops; nothing is stored. Another program's refusal keeps it, and
      // its close asks again.
      if (wParam != FALSE) screen->EndProgram(0);
      state.CloseGranted = false;
      return 0;
    case WM_PAINT: {
      ::PAINTSTRUCT paint{};
      const ::HDC dc = BeginPaint(window, &paint);
      TWin32DC context(dc, DpiOf(window), state.Instance);
      ui::PAINTSTRUCT paintInfo{&context, paint.fErase != FALSE,
                                {paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom}};
      if (owner != nullptr) owner->Paint(&context, paintInfo);
      EndPaint(window, &paint);
      if (TWin32Screen::PaintHook != nullptr) TWin32Screen::PaintHook();
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const ::RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_DESTROY:
      state.Main = nullptr;
      // Taken away from outside: with no window left to ask from, the program ends.
      if (!QuitPosted()) ui::PostQuitMessage(0);
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace ui::win32
