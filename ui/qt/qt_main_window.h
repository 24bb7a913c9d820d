#pragma once
// The main window on screen: its frame, menu, client area and close path.

#include <QMainWindow>

#include "ui/objects.h"

namespace ui::qt {

class TQtClientArea : public QWidget {
  Q_OBJECT

 public:
  TQtClientArea(TWindow& window, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TWindow& Window;
};

class TQtMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  TQtMainWindow(TWindow& window, const WNDCLASS& windowClass);

  // Sizes the outer frame to the window's attributes once the frame is known.
  void FitFrame();
  TQtClientArea* ClientArea() const { return Client; }
  // After this, a close is no longer asked about (the window is going).
  void GrantClose() { CloseGranted = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu(int menuId);

  TWindow& Window;
  TQtClientArea* Client;
  bool CloseGranted = false;
};

// Title-bar buttons and border for a window style.
Qt::WindowFlags FlagsForStyle(std::uint32_t style);

}  // namespace ui::qt
