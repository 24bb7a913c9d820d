#pragma once
// The screen made real with the Win32 interface: a window class and a main
// window from the window's attributes, dialogs from the templates through the
// system's dialog manager, and message boxes of the layer's own.

#include <memory>

#include "ui/screen.h"

namespace ui::win32 {

class TWin32Screen : public TScreen {
 public:
  TWin32Screen();
  ~TWin32Screen() override;
  TWin32Screen(const TWin32Screen&) = delete;
  TWin32Screen& operator=(const TWin32Screen&) = delete;

  int ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) override;
  int ShowDescribedBox(TWindow* owner, const char* text, const char* caption, unsigned style,
                       const char* description) override;
  int RunDialog(TDialog& dialog) override;
  void Invalidate(TWindow& window, bool erase) override;
  bool CreateMainWindow(TWindow& window) override;
  int RunMessageLoop() override;
  void DestroyWindow(TWindow& window) override;
  void PostQuit(int exitCode) override;
  [[noreturn]] void EndProgram(int code) override;

  // The main window's HWND, nullptr before it is made and after it is gone.
  void* MainHandle() const;
  // The window a new modal goes over: the topmost modal up, else the main window.
  void* ModalOwner(const TWindow* owner) const;

  // Called after every paint of the main window; the benchmark build sets it
  // to take its start-up figure at the first paint.
  static inline void (*PaintHook)() = nullptr;

  struct TState;
  TState& Internal() { return *State; }

 private:
  std::unique_ptr<TState> State;
};

}  // namespace ui::win32
