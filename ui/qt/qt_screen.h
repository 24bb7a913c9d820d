#pragma once
// The screen made real with Qt Widgets.

#include <QPointer>
#include <QString>
#include <memory>

#include "ui/qt/qt_main_window.h"
#include "ui/screen.h"

class QWidget;

namespace ui {
class TSessionRequest;
}

namespace ui::qt {

class TQtScreen : public TScreen {
 public:
  TQtScreen();
  ~TQtScreen() override;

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

  TQtMainWindow* MainWidget() const { return Main; }
  // The desktop session wants to end: the close question decides, even over
  // a command's dialog. Once agreed, the session's order to quit ends the
  // program at once, however deep in a command it finds it.
  void EndSession(TSessionRequest& request);

 private:
  class TDesktopEvents;
  friend class TDesktopEvents;
  QWidget* WidgetFor(const TWindow* window) const;
  // After a box or dialog: the keyboard to the window under it.
  void TakeBackFocus();

  TWindow* MainWindow = nullptr;
  QPointer<TQtMainWindow> Main;
  bool SessionEndAgreed = false;
  std::unique_ptr<TDesktopEvents> DesktopEvents;
};

}  // namespace ui::qt
