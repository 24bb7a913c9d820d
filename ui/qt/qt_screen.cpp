#include "ui/qt/qt_screen.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractButton>
#include <QSessionManager>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/qt/qt_dialog.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_message_box.h"
#include "ui/qt/qt_text.h"
#include "ui/box_layout.h"
#include "ui/dialog_manager.h"
#include "ui/resources.h"
#include "ui/session.h"
#include "ui/win1251.h"

namespace ui::qt {

namespace {

class TQtSessionRequest : public TSessionRequest {
 public:
  explicit TQtSessionRequest(QSessionManager& manager) : Manager(manager) {}
  bool AllowsInteraction() override { return Manager.allowsInteraction(); }
  void Cancel() override { Manager.cancel(); }
  void Release() override { Manager.release(); }

 private:
  QSessionManager& Manager;
};

}  // namespace

// What reaches the screen from the toolkit and the desktop rather than from
// the program: the session's requests, its order to quit, and the main
// window taken away by another client.
class TQtScreen::TDesktopEvents : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit TDesktopEvents(TQtScreen& screen) : Screen(screen) {
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
      TQtSessionRequest request(manager);
      Screen.EndSession(request);
    }, Qt::DirectConnection);
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
  }
  ~TDesktopEvents() override { qApp->removeNativeEventFilter(this); }

 protected:
  // The session's Die arrives as a Quit event. Left to the toolkit, it would
  // first try to close every window, which a command's dialog refuses.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Quit || object != qApp || !Screen.SessionEndAgreed) return false;
    PostQuitMessage(0);
    return true;
  }

  // An X client may destroy the main window under the program (xdotool
  // windowclose, a window manager going down); the toolkit only notes that
  // the native window is gone. With no window left to ask from, the program ends.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || Screen.Main == nullptr) return false;
    // DestroyNotify in the X protocol's own layout.
    struct TDestroyNotify {
      std::uint8_t ResponseType, Pad;
      std::uint16_t Sequence;
      std::uint32_t Event, Window;
    } notify;
    constexpr std::uint8_t DestroyNotify = 17;
    std::memcpy(&notify, message, sizeof notify);
    const WId mainId = Screen.Main->internalWinId();
    if ((notify.ResponseType & 0x7F) != DestroyNotify || mainId == 0 || notify.Window != mainId) return false;
    Screen.Main->GrantClose();
    PostQuitMessage(0);
    return false;
  }

 private:
  TQtScreen& Screen;
};

TQtScreen::TQtScreen() : DesktopEvents(std::make_unique<TDesktopEvents>(*this)) {}

TQtScreen::~TQtScreen() {
  DesktopEvents.reset();
  delete Main.data();
}

void TQtScreen::EndSession(TSessionRequest& request) {
  if (Application == nullptr || Main == nullptr) return;
  if (!AnswerSessionEnd(request, *Application)) return;
  SessionEndAgreed = true;
  Main->GrantClose();
}

QWidget* TQtScreen::WidgetFor(const TWindow* window) const {
  if (window != nullptr && window == MainWindow) return Main.data();
  // A box owned by a dialog goes over the dialog that is up.
  if (window != nullptr) return QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : Main.data();
  return nullptr;
}

int TQtScreen::ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  return ShowDescribedBox(owner, text, caption, style, nullptr);
}

int TQtScreen::ShowDescribedBox(TWindow* owner, const char* text, const char* caption, unsigned style,
                                const char* description) {
  const std::unique_ptr<TQtMessageBox> box = MakeMessageBox(WidgetFor(owner), text, caption, style);
  if (description != nullptr) box->SetDescription(ToQString(description));
  box->FitToScreen();
  box->exec();
  TakeBackFocus();
  return box->Answer();
}

int TQtScreen::RunDialog(TDialog& dialog) {
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(dialog.ResourceId);
  if (dialogTemplate == nullptr) return em_InvalidWindow;
  QWidget* parent = WidgetFor(dialog.Parent);
  TQtDialog window(dialog, *dialogTemplate, parent);
  const int code = window.RunModal();
  TakeBackFocus();
  return code;
}

void TQtScreen::TakeBackFocus() {
  // A window manager gives the keyboard back to the owner when a box goes;
  // without one nobody does, and the next keys would go nowhere.
  QWidget* next = QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : Main.data();
  if (next != nullptr && next->isVisible() && !QCoreApplication::closingDown()) next->activateWindow();
}

void TQtScreen::Invalidate(TWindow& window, bool) {
  // The class background fills the whole area before every paint.
  if (&window == MainWindow && Main != nullptr) Main->ClientArea()->update();
}

bool TQtScreen::CreateMainWindow(TWindow& window) {
  WNDCLASS windowClass{};
  window.GetWindowClass(windowClass);
  MainWindow = &window;
  Main = new TQtMainWindow(window, windowClass);
  Main->show();
  Main->FitFrame();
  return true;
}

int TQtScreen::RunMessageLoop() {
  QApplication::setQuitOnLastWindowClosed(false);
  return QApplication::exec();
}

void TQtScreen::DestroyWindow(TWindow& window) {
  if (&window != MainWindow || Main == nullptr) return;
  Main->GrantClose();
  Main->hide();
}

void TQtScreen::PostQuit(int exitCode) {
  // Every nested loop returns, and each exec() after this returns at once.
  QCoreApplication::exit(exitCode);
}

void TQtScreen::EnableWindow(TWindow& window, bool enable) {
  // Mouse and keyboard are blocked already while a modal is up; the menu
  // items are also shown unavailable to the accessibility bus, which could
  // still reach them.
  if (&window != MainWindow || Main == nullptr) return;
  for (QAction* popup : Main->menuBar()->actions())
    if (QMenu* menu = popup->menu())
      for (QAction* item : menu->actions()) item->setEnabled(enable);
}

void TQtScreen::EndProgram(int code) {
  // The platform's halt: no window or loop gets a say any more.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace ui::qt
