#include "ui/qt/qt_main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QMenuBar>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "ui/placement.h"

#include "ui/qt/qt_frame_extents.h"
#include "ui/qt/qt_painter_dc.h"
#include "ui/qt/qt_text.h"
#include "ui/resources.h"

namespace ui::qt {

Qt::WindowFlags FlagsForStyle(std::uint32_t style) {
  // An overlapped window always has a title bar.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
  if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

QRect FreeArea(const QScreen& screen) {
  // At a scale the area's edge and a frame's width fall between logical
  // pixels and are rounded, each one way; a pixel kept free on each side
  // keeps the whole frame on the screen.
  const QRect free = screen.availableGeometry();
  return screen.devicePixelRatio() == 1.0 ? free : free.adjusted(1, 1, -1, -1);
}

TQtClientArea::TQtClientArea(TWindow& window, QWidget* parent) : QWidget(parent), Window(window) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ClassBackground());
  setPalette(palette);
}

void TQtClientArea::paintEvent(QPaintEvent*) {
  // The whole banner is drawn on every paint, whatever part was invalid.
  QPainter painter(this);
  TQtPainterDC dc(painter, ClassBackground());
  PAINTSTRUCT paintInfo{&dc, true, {0, 0, width(), height()}};
  Window.Paint(&dc, paintInfo);
  if (TQtMainWindow::PaintHook != nullptr) TQtMainWindow::PaintHook();
}

TQtMainWindow::TQtMainWindow(TWindow& window, const WNDCLASS& windowClass)
    : QMainWindow(nullptr, FlagsForStyle(window.Attr.Style)), Window(window), Client(new TQtClientArea(window, this)) {
  setWindowTitle(ToQString(window.Attr.Title));
  setCentralWidget(Client);
  if (window.Attr.Menu != 0) BuildMenu(window.Attr.Menu);
  const QIcon icon = IconFromResource(windowClass.hIcon);
  if (!icon.isNull()) setWindowIcon(icon);
  const QRect placed = Placed();
  const int width = window.Attr.W == CW_USEDEFAULT ? 640 : placed.width();
  const int height = window.Attr.W == CW_USEDEFAULT ? 480 : placed.height();
  resize(width, height);
  if (window.Attr.X != CW_USEDEFAULT) move(placed.topLeft());
  if ((window.Attr.Style & WS_THICKFRAME) == 0) setFixedSize(width, height);
}

void TQtMainWindow::BuildMenu(int menuId) {
  const TMenuResource* menu = FindMenu(menuId);
  if (menu == nullptr) return;
  for (const TMenuPopup& popup : menu->Popups) {
    QMenu* qmenu = menuBar()->addMenu(ToQString(popup.Text));
    for (const TMenuItem& item : popup.Items) {
      if (item.Text == nullptr) {
        qmenu->addSeparator();
        continue;
      }
      const int id = item.Id;
      QAction* action = qmenu->addAction(ToQString(item.Text));
      connect(action, &QAction::triggered, this, [this, id] { Window.Command(id); });
    }
  }
}

namespace {
// How long the window manager may take to tell the frame before the window
// maps anyway, and to map it.
constexpr int FrameAnswerLimitMs = 200;
constexpr int ExposeLimitMs = 1000;
}  // namespace

void TQtMainWindow::setVisible(bool visible) {
  if (visible && !FrameAsked && Window.Attr.W != CW_USEDEFAULT) {
    FrameAsked = true;
    create();
    TFrameQuestion question(*windowHandle());
    // The layout showing would make, made while the window manager answers.
    if (layout() != nullptr) layout()->activate();
    if (const auto frame = question.Answer(FrameAnswerLimitMs)) {
      // Unmapped, the window is placed by its client area, and the frame will
      // go around it where it stands.
      const QSize size = ClientSizeFor(*frame);
      if ((Window.Attr.Style & WS_THICKFRAME) == 0) setFixedSize(size);
      if (Window.Attr.X != CW_USEDEFAULT)
        setGeometry(QRect(Placed().topLeft() + QPoint(frame->left(), frame->top()), size));
      else
        resize(size);
    }
  }
  QMainWindow::setVisible(visible);
}

void TQtMainWindow::PrepareFirstPaint() {
  TQtPreparingDC dc;
  PAINTSTRUCT paintInfo{&dc, true, {0, 0, Client->width(), Client->height()}};
  Window.Paint(&dc, paintInfo);
}

void TQtMainWindow::FitFrame() {
  if (Window.Attr.W == CW_USEDEFAULT || windowHandle() == nullptr) return;
  WaitUntilExposed(*windowHandle(), ExposeLimitMs);
  const QSize size = ClientSizeFor(windowHandle()->frameMargins());
  if (size == this->size()) return;
  if ((Window.Attr.Style & WS_THICKFRAME) == 0)
    setFixedSize(size);
  else
    resize(size);
  if (Window.Attr.X != CW_USEDEFAULT) move(Placed().topLeft());
}

QRect TQtMainWindow::Placed() const {
  const QPoint asked(Window.Attr.X == CW_USEDEFAULT ? 0 : Window.Attr.X, Window.Attr.Y == CW_USEDEFAULT ? 0 : Window.Attr.Y);
  const QScreen* screen = QGuiApplication::screenAt(asked);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || Window.Attr.W == CW_USEDEFAULT) return {asked, QSize(Window.Attr.W, Window.Attr.H)};
  const QRect free = FreeArea(*screen);
  const TPixelRect inside =
      KeepInside({asked.x(), asked.y(), Window.Attr.W, Window.Attr.H}, {free.x(), free.y(), free.width(), free.height()});
  return {inside.Left, inside.Top, inside.Width, inside.Height};
}

QSize TQtMainWindow::ClientSizeFor(const QMargins& frame) const {
  const QSize outer = Placed().size();
  return {outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom()};
}

void TQtMainWindow::closeEvent(QCloseEvent* event) {
  if (CloseGranted) {
    event->accept();
    PostQuitMessage(0);
    return;
  }
  // The question decides; the window goes through DestroyWindow when it may.
  event->ignore();
  Window.CloseWindow();
}

}  // namespace ui::qt
