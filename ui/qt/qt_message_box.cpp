#include "ui/qt/qt_message_box.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/box_layout.h"
#include "ui/qt/qt_text.h"
#include "ui/windows.h"

namespace ui::qt {

namespace {

QMessageBox::Icon IconFor(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::Hand: return QMessageBox::Critical;
    case TBoxIcon::Question: return QMessageBox::Question;
    case TBoxIcon::Exclamation: return QMessageBox::Warning;
    case TBoxIcon::Information: return QMessageBox::Information;
    case TBoxIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole RoleFor(int answer) {
  switch (answer) {
    case IDYES: return QMessageBox::YesRole;
    case IDNO: return QMessageBox::NoRole;
    default: return QMessageBox::AcceptRole;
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

int CaptionRoom(const QString& caption) {
  // The window manager draws the caption in a title font of its own, often
  // bold, between the window icon and up to three buttons; the toolkit's
  // title font is no smaller than theirs, and six of its lines' height hold
  // the icon and buttons of the common ones (openbox, xfwm, KWin).
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(caption) + 6 * metrics.height();
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style) {
  const TBoxLayout layout = BoxLayoutFor(style);
  auto box = std::make_unique<QMessageBox>(owner);
  box->setWindowTitle(ToQString(caption != nullptr ? caption : ""));
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQString(text != nullptr ? text : ""));
  box->setIcon(IconFor(layout.Icon));
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->installEventFilter(new TBoxCopier(box.get()));
  for (const TBoxButton& button : layout.Buttons) {
    QPushButton* made = box->addButton(ToQString(button.Label), RoleFor(button.Answer));
    made->setProperty("answer", button.Answer);
    if (button.Answer == layout.DefaultAnswer) box->setDefaultButton(made);
    if (button.Answer == layout.EscapeAnswer) box->setEscapeButton(made);
  }
  // The old platform widened a box to its caption; the toolkit sizes it to
  // the text, and the window manager then cuts " Кабалистика" over
  // "Похвала." to "… а". The box fixes its own size, so a spacer across
  // its grid sets the least width (after the icon, which rebuilds the grid).
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(CaptionRoom(box->windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  return box;
}

}  // namespace ui::qt
