#include "ui/qt/qt_main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QMenuBar>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "ui/placement.h"

#include "ui/qt/qt_accessible.h"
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

void TQtClientArea::PaintAhead() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  TQtPainterDC dc(painter, ClassBackground());
  PAINTSTRUCT paintInfo{&dc, true, {0, 0, width(), height()}};
  Window.Paint(&dc, paintInfo);
}

void TQtClientArea::paintEvent(QPaintEvent*) {
  // The whole banner is drawn on every paint, whatever part was invalid.
  QPainter painter(this);
  TQtPainterDC dc(painter, ClassBackground());
  PAINTSTRUCT paintInfo{&dc, true, {0, 0, width(), height()}};
  Window.Paint(&dc, paintInfo);
}

namespace {

// The keys of the Russian layout by where they stand: the X key code (the
// same under Wayland) and, for platforms that give none, the character the
// US layout puts there.
struct TRussianKey {
  quint32 KeyCode;
  char16_t Latin;
  char16_t Cyrillic;
};
constexpr TRussianKey RussianKeys[] = {
    {24, u'Q', u'Й'}, {25, u'W', u'Ц'}, {26, u'E', u'У'}, {27, u'R', u'К'}, {28, u'T', u'Е'}, {29, u'Y', u'Н'},
    {30, u'U', u'Г'}, {31, u'I', u'Ш'}, {32, u'O', u'Щ'}, {33, u'P', u'З'}, {34, u'[', u'Х'}, {35, u']', u'Ъ'},
    {38, u'A', u'Ф'}, {39, u'S', u'Ы'}, {40, u'D', u'В'}, {41, u'F', u'А'}, {42, u'G', u'П'}, {43, u'H', u'Р'},
    {44, u'J', u'О'}, {45, u'K', u'Л'}, {46, u'L', u'Д'}, {47, u';', u'Ж'}, {48, u'\'', u'Э'}, {49, u'`', u'Ё'},
    {52, u'Z', u'Я'}, {53, u'X', u'Ч'}, {54, u'C', u'С'}, {55, u'V', u'М'}, {56, u'B', u'И'}, {57, u'N', u'Т'},
    {58, u'M', u'Ь'}, {59, u',', u'Б'}, {60, u'.', u'Ю'},
};

// The letter the Russian layout has on the key pressed, whatever layout is active.
QChar RussianLetterOf(const QKeyEvent& key) {
  for (const TRussianKey& russian : RussianKeys)
    if (key.nativeScanCode() != 0 ? key.nativeScanCode() == russian.KeyCode : key.key() == russian.Latin)
      return QChar(russian.Cyrillic);
  return {};
}

QChar MnemonicOf(const QString& text) {
  const qsizetype at = text.indexOf(u'&');
  return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
}

// The action whose underlined letter is this one.
QAction* WithMnemonic(const QList<QAction*>& actions, QChar letter) {
  for (QAction* action : actions)
    if (!letter.isNull() && action->isVisible() && MnemonicOf(action->text()) == letter.toUpper()) return action;
  return nullptr;
}

}  // namespace

// A Russian user with a Latin layout active presses Alt+В, and the letters
// of an open menu, on the keys that bear them; the toolkit matches only the
// active layout's characters. A key whose own character is nobody's
// mnemonic is taken as the Russian letter on it.
class TQtMainWindow::TLayoutMnemonics : public QObject {
 public:
  explicit TLayoutMnemonics(TQtMainWindow& main) : QObject(&main), Main(main) { qApp->installEventFilter(this); }
  ~TLayoutMnemonics() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (StaleAlt(object, event)) return true;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QChar own = key->text().isEmpty() ? QChar() : key->text()[0];
    if (auto* menu = qobject_cast<QMenu*>(object)) {
      // A letter in one of the window's open menus.
      if (menu->parentWidget() == nullptr || menu->parentWidget()->window() != &Main) return false;
      if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != 0) return false;
      if (WithMnemonic(menu->actions(), own) != nullptr) return false;
      QAction* item = WithMnemonic(menu->actions(), RussianLetterOf(*key));
      if (item == nullptr || !item->isEnabled()) return false;
      // Chosen as Return chooses it: the menus close, then the command runs.
      menu->setActiveAction(item);
      QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(menu, &choose);
      return true;
    }
    // Alt and a letter anywhere in the main window: a menu of the bar.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || widget->window() != &Main || key->modifiers() != Qt::AltModifier) return false;
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return false;
    const QList<QAction*> titles = Main.menuBar()->actions();
    if (WithMnemonic(titles, own) != nullptr) return false;
    QAction* title = WithMnemonic(titles, RussianLetterOf(*key));
    if (title == nullptr || title->menu() == nullptr) return false;
    Main.menuBar()->setActiveAction(title);
    for (QAction* first : title->menu()->actions())
      if (!first->isSeparator() && first->isEnabled()) {
        title->menu()->setActiveAction(first);
        break;
      }
    return true;
  }

 private:
  bool OurMenu(QObject* object) const {
    auto* menu = qobject_cast<QMenu*>(object);
    return menu != nullptr && menu->parentWidget() != nullptr && menu->parentWidget()->window() == &Main;
  }

  // With a screen reader listening, the accessibility bridge holds every key
  // press until the reader has seen it and only then hands it on, while the
  // toolkit has already matched Alt+В and opened the menu. The Alt of Alt+В
  // then arrives at the open menu, which takes a lone Alt as "close": the
  // menu shuts at once and the next letter goes nowhere. A press is counted
  // as it happens; one handed on later that was pressed before the menu
  // opened is dropped.
  bool StaleAlt(QObject* object, QEvent* event) {
    if (event->type() == QEvent::Show && OurMenu(object)) {
      AltPressedWhileOpen = 0;
      return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Alt && key != Qt::Key_Meta && key != Qt::Key_AltGr) return false;
    if (event->spontaneous()) {
      // As it happens: the window system's own event, before any bridge.
      if (event->type() == QEvent::ShortcutOverride && OurMenu(QApplication::activePopupWidget()))
        ++AltPressedWhileOpen;
      return false;
    }
    if (!OurMenu(object)) return false;
    if (AltPressedWhileOpen > 0) {
      if (event->type() == QEvent::KeyPress) --AltPressedWhileOpen;
      return false;
    }
    return true;
  }

  TQtMainWindow& Main;
  int AltPressedWhileOpen = 0;
};

TQtMainWindow::~TQtMainWindow() = default;

TQtMainWindow::TQtMainWindow(TWindow& window, const WNDCLASS& windowClass)
    : QMainWindow(nullptr, FlagsForStyle(window.Attr.Style)), Window(window), Client(new TQtClientArea(window, this)) {
  // Before the menu: a screen reader that meets an item first keeps the toolkit's own for it.
  InstallAccessibleFactory();
  setWindowTitle(ToQString(window.Attr.Title));
  setCentralWidget(Client);
  if (window.Attr.Menu != 0) BuildMenu(window.Attr.Menu);
  Mnemonics = new TLayoutMnemonics(*this);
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
  QStringList titles;
  for (const TMenuPopup& popup : menu->Popups) {
    titles << ToQString(popup.Text);
    QMenu* qmenu = menuBar()->addMenu(titles.back());
    QStringList items;
    for (const TMenuItem& item : popup.Items) {
      if (item.Text == nullptr) {
        qmenu->addSeparator();
        continue;
      }
      const int id = item.Id;
      items << ToQString(item.Text);
      QAction* action = qmenu->addAction(items.back());
      connect(action, &QAction::triggered, this, [this, id] { Window.Command(id); });
    }
    ShowInFaceAlone(*qmenu, items);
  }
  // The menus show only their own words: where the desktop's face has every
  // letter of them, the toolkit need not gather fallback faces for the menu
  // bar's font, three hundredths of the start-up.
  ShowInFaceAlone(*menuBar(), titles);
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

void TQtMainWindow::FitFrame() {
  if (Window.Attr.W == CW_USEDEFAULT || windowHandle() == nullptr) return;
  if (!windowHandle()->isExposed()) Client->PaintAhead();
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
