#include "ui/qt/qt_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/qt_dialog.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_session.h"
#include "ui/qt/qt_text.h"
#include "ui/resources.h"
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

QMessageBox::Icon IconFor(unsigned style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Ctrl+C copies the whole box, as the platform did: caption, text and
// buttons between dashed lines. A selection made with the mouse is copied
// as it is.
class TBoxCopier : public QObject {
 public:
  explicit TBoxCopier(QMessageBox* box) : QObject(box), Box(box) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Copy)) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    for (auto* label : Box->findChildren<QLabel*>())
      if (label->hasSelectedText()) {
        QGuiApplication::clipboard()->setText(label->selectedText());
        return true;
      }
    QGuiApplication::clipboard()->setText(BoxAsText(*Box));
    return true;
  }

 private:
  QMessageBox* Box;
};

}  // namespace

QString BoxAsText(const QMessageBox& box) {
  const QString dashes(27, u'-');
  QString buttons;
  for (QAbstractButton* button : box.buttons()) buttons += button->text() + QStringLiteral("   ");
  return dashes + u'\n' + box.windowTitle() + u'\n' + dashes + u'\n' + box.text() + u'\n' + dashes + u'\n' +
         buttons + u'\n' + dashes + u'\n';
}

QMessageBox* MakeMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style) {
  auto* box = new QMessageBox(owner);
  box->setWindowTitle(ToQString(caption != nullptr ? caption : ""));
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQString(text != nullptr ? text : ""));
  box->setIcon(IconFor(style));
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->installEventFilter(new TBoxCopier(box));
  auto addButton = [box](const char* label, QMessageBox::ButtonRole role, int answer) {
    QPushButton* button = box->addButton(ToQString(label), role);
    button->setProperty("answer", answer);
    return button;
  };
  if ((style & MB_TYPEMASK) == MB_YESNO) {
    QPushButton* yes = addButton("Да"_cp1251, QMessageBox::YesRole, IDYES);
    QPushButton* no = addButton("Нет"_cp1251, QMessageBox::NoRole, IDNO);
    box->setDefaultButton(yes);
    box->setEscapeButton(no);
  } else {
    QPushButton* ok = addButton("OK", QMessageBox::AcceptRole, IDOK);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);  // Esc and the close box answer OK, as they did
  }
  return box;
}

TQtScreen::TQtScreen() {
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [this](QSessionManager& manager) {
    if (Application == nullptr || Main == nullptr) return;
    TQtSessionRequest request(manager);
    if (AnswerSessionEnd(request, *Application)) Main->GrantClose();
  }, Qt::DirectConnection);
}

TQtScreen::~TQtScreen() { delete Main.data(); }

QWidget* TQtScreen::WidgetFor(const TWindow* window) const {
  if (window != nullptr && window == MainWindow) return Main.data();
  // A box owned by a dialog goes over the dialog that is up.
  if (window != nullptr) return QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : Main.data();
  return nullptr;
}

int TQtScreen::ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  QMessageBox* box = MakeMessageBox(WidgetFor(owner), text, caption, style);
  box->exec();
  const auto* pressed = box->clickedButton();
  const int answer = pressed != nullptr ? pressed->property("answer").toInt()
                                        : ((style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK);
  delete box;
  return answer;
}

int TQtScreen::RunDialog(TDialog& dialog) {
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(dialog.ResourceId);
  if (dialogTemplate == nullptr) return em_InvalidWindow;
  QWidget* parent = WidgetFor(dialog.Parent);
  TQtDialog window(dialog, *dialogTemplate, parent);
  return window.exec();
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
  QCoreApplication::exit(0);
}

void TQtScreen::EndProgram(int code) {
  // The platform's halt: no window or loop gets a say any more.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace ui::qt
