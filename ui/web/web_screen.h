#pragma once
// The screen made real in a browser page: the main window, its menu, the
// boxes and dialogs are HTML elements the page's script builds from what
// this side describes. A command still runs from start to end on one stack:
// each modal wait suspends the program (Asyncify) until the page answers.

#include "ui/screen.h"

namespace ui::web {

class TWebScreen : public TScreen {
 public:
  int ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) override;
  int ShowDescribedBox(TWindow* owner, const char* text, const char* caption, unsigned style,
                       const char* description) override;
  int RunDialog(TDialog& dialog) override;
  void Invalidate(TWindow& window, bool erase) override;
  bool CreateMainWindow(TWindow& window) override;
  int RunMessageLoop() override;
  void DestroyWindow(TWindow& window) override;
  void PostQuit(int exitCode) override;
  void EnableWindow(TWindow& window, bool enable) override;
  [[noreturn]] void EndProgram(int code) override;

 private:
  void PaintMain();

  TWindow* MainWindow = nullptr;
  bool Quitting = false;
  int ExitCode = 0;
};

}  // namespace ui::web
