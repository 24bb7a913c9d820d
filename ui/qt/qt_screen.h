#pragma once
// The screen made real with Qt Widgets.

#include <QPointer>
#include <QString>

#include "ui/qt/qt_main_window.h"
#include "ui/screen.h"

class QMessageBox;
class QWidget;

namespace ui::qt {


class TQtScreen : public TScreen {
 public:
  TQtScreen();
  ~TQtScreen() override;

  int ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) override;
  int RunDialog(TDialog& dialog) override;
  void Invalidate(TWindow& window, bool erase) override;
  bool CreateMainWindow(TWindow& window) override;
  int RunMessageLoop() override;
  void DestroyWindow(TWindow& window) override;
  [[noreturn]] void EndProgram(int code) override;

  TQtMainWindow* MainWidget() const { return Main; }

 private:
  QWidget* WidgetFor(const TWindow* window) const;

  TWindow* MainWindow = nullptr;
  QPointer<TQtMainWindow> Main;
};

// A message box as the platform showed it: caption, text, icon and the
// Russian button labels; not yet shown. The answer of a button is its
// property "answer" (IDOK, IDYES, IDNO).
QMessageBox* MakeMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style);
// The box as plain text, the way the platform copied it to the clipboard.
QString BoxAsText(const QMessageBox& box);

}  // namespace ui::qt
