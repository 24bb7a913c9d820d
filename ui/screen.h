#pragma once
// The one seam between the objects and a screen. Each backend (Qt, Win32,
// the web page) makes it real; the scripted screen of the tests records it
// and answers from a script.

#include "ui/objects.h"

namespace ui {

class TScreen {
 public:
  virtual ~TScreen() = default;

  virtual int ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) = 0;
  // A box whose text is a picture; a screen without readers shows it plainly.
  virtual int ShowDescribedBox(TWindow* owner, const char* text, const char* caption, unsigned style,
                               const char*) {
    return ShowMessageBox(owner, text, caption, style);
  }
  // The dialog's end code, or a negative status when it cannot be made or run.
  virtual int RunDialog(TDialog& dialog) = 0;
  virtual void Invalidate(TWindow& window, bool erase) = 0;

  // Registers the class (GetWindowClass), creates and shows the main window.
  virtual bool CreateMainWindow(TWindow& window) = 0;
  // Until the main window is destroyed; the exit code.
  virtual int RunMessageLoop() = 0;
  virtual void DestroyWindow(TWindow& window) = 0;
  // Ends the message loop and every modal loop running inside it.
  virtual void PostQuit(int exitCode) = 0;
  // A window is disabled and enabled again around each modal it owns; the
  // layer itself refuses what a disabled window must not take, so a screen
  // need only show it.
  virtual void EnableWindow(TWindow&, bool) {}
  // Ends the task at once with this code, from however deep a modal loop.
  [[noreturn]] virtual void EndProgram(int code) = 0;
};

TScreen& Screen();
// The screen stays the caller's; nullptr unsets it.
void SetScreen(TScreen* screen);

}  // namespace ui
