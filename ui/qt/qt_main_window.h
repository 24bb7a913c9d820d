#pragma once
// The main window on screen: its frame, menu, client area and close path.

#include <QMainWindow>

class QScreen;

#include "ui/objects.h"

namespace ui::qt {

class TQtClientArea : public QWidget {
  Q_OBJECT

 public:
  TQtClientArea(TWindow& window, QWidget* parent);
  // Paints once where nobody sees it, so the faces and glyphs the paint needs
  // are ready when the window is first exposed.
  void PaintAhead();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TWindow& Window;
};

class TQtMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  TQtMainWindow(TWindow& window, const WNDCLASS& windowClass);
  ~TQtMainWindow() override;

  // The first show learns the frame first where it can, so the window maps
  // at its final size and paints once.
  void setVisible(bool visible) override;
  // Once the window is mapped, refits it where the frame could not be learnt
  // before or came out otherwise.
  void FitFrame();
  TQtClientArea* ClientArea() const { return Client; }
  // After this, a close is no longer asked about (the window is going).
  void GrantClose() { CloseGranted = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu(int menuId);
  // The outer frame: the window's place and size wherever they fit on the
  // screen's free area, else moved (and cut) just inside it.
  QRect Placed() const;
  // The client size that makes the outer frame the window's size.
  QSize ClientSizeFor(const QMargins& frame) const;

  class TLayoutMnemonics;
  TWindow& Window;
  TQtClientArea* Client;
  TLayoutMnemonics* Mnemonics = nullptr;
  bool CloseGranted = false;
  bool FrameAsked = false;
};

// The part of a screen windows may take (what panels leave), in whole
// pixels of the screen at any scale.
QRect FreeArea(const QScreen& screen);

// Title-bar buttons and border for a window style.
Qt::WindowFlags FlagsForStyle(std::uint32_t style);

}  // namespace ui::qt
