// The yardstick for vedanor.exe: a bare Win32 window of the same class style,
// frame, size and place with the same menu, its client area left to the class
// background, built with the same compiler and flags.

#include "bench/win32/startup_probe.h"

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // BeginPaint has the class brush erase the background and clears the update region; without
      // the pair, WM_PAINT would keep coming.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      // Called after EndPaint so that the erase is timed too. It prints the figure and exits the
      // process, so the return below is not reached.
      bench::NoteFirstPaint();
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

HMENU Menu() {
  const HMENU bar = CreateMenu();
  const HMENU choice = CreatePopupMenu();
  AppendMenuW(choice, MF_STRING, 101, L"&Гексаграммы");
  AppendMenuW(choice, MF_STRING, 102, L"&Кабалистика");
  AppendMenuW(choice, MF_STRING, 103, L"&Сонник");
  AppendMenuW(choice, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(choice, MF_STRING, 24340, L"&Выход");
  const HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, 104, L"&Справка");
  AppendMenuW(help, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(help, MF_STRING, 999, L"&О программе");
  // With MF_POPUP the id argument carries the submenu's handle, hence the cast. The bar then owns
  // the popup, and destroying the bar frees both.
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(choice), L"&Выбор");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Помощь");
  return bar;
}

}  // namespace

int wmain() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  // A system colour stands in for a brush as its index plus one, which keeps index 0 distinct from
  // a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"BareWindow";
  RegisterClassExW(&windowClass);
  const HWND window = CreateWindowExW(0, L"BareWindow", L" Веданор for Windows", WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                                      175, 180, 450, 250, nullptr, Menu(), instance, nullptr);
  ShowWindow(window, SW_SHOWDEFAULT);
  // Sends WM_PAINT straight to WindowProc, past the queue, so the probe normally ends the process
  // in here, before the loop starts.
  UpdateWindow(window);
  MSG message{};
  // Stops on 0, for WM_QUIT, and on -1, for an error.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
