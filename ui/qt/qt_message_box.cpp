#include "ui/qt/qt_message_box.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include "ui/placement.h"
#include "ui/qt/qt_accessible.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_text.h"
#include "ui/windows.h"

namespace ui::qt {

namespace {

// The toolkit's own box pictures, at its box size.
QPixmap IconFor(TBoxIcon icon, QWidget* box) {
  QStyle::StandardPixmap picture = QStyle::SP_MessageBoxInformation;
  switch (icon) {
    case TBoxIcon::Hand: picture = QStyle::SP_MessageBoxCritical; break;
    case TBoxIcon::Question: picture = QStyle::SP_MessageBoxQuestion; break;
    case TBoxIcon::Exclamation: picture = QStyle::SP_MessageBoxWarning; break;
    case TBoxIcon::Information: break;
    case TBoxIcon::None: return {};
  }
  const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
  return box->style()->standardIcon(picture, nullptr, box).pixmap(QSize(size, size), box->devicePixelRatio());
}

// Ctrl+C copies the whole box, as the platform did: caption, text and
// buttons between dashed lines. A selection made with the mouse is copied
// as it is.
class TBoxCopier : public QObject {
 public:
  explicit TBoxCopier(TQtMessageBox* box) : QObject(box), Box(box) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Copy)) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (Box->TextLabel()->hasSelectedText())
      QGuiApplication::clipboard()->setText(Box->TextLabel()->selectedText());
    else
      QGuiApplication::clipboard()->setText(Box->CopyText());
    return true;
  }

 private:
  TQtMessageBox* Box;
};

QRect ToRect(const TPixelRect& r) { return {r.Left, r.Top, r.Width, r.Height}; }
TPixelRect ToPixels(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

TBoxText::TBoxText(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

TQtMessageBox::TQtMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned boxStyle)
    : QDialog(owner), Layout(BoxLayoutFor(boxStyle)), CaptionWidth(CaptionRoom(caption)) {
  InstallAccessibleFactory();
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  setModal(true);

  // Made in the order Tab goes: the text, where it scrolls, before the buttons.
  const QPixmap icon = IconFor(Layout.Icon, this);
  if (!icon.isNull()) {
    IconLabel = new QLabel(this);
    IconLabel->setPixmap(icon);
    IconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  Text = new TBoxText(text, this);
  Area = new QScrollArea(this);
  Area->setFrameShape(QFrame::NoFrame);
  Area->setWidget(Text);
  Area->setWidgetResizable(false);
  Area->setFocusPolicy(Qt::NoFocus);
  for (const TBoxButton& button : Layout.Buttons) {
    auto* made = new QPushButton(ToQString(button.Label), this);
    const int answer = button.Answer;
    made->setProperty("answer", answer);
    made->setAutoDefault(true);
    if (answer == Layout.DefaultAnswer) made->setDefault(true);
    connect(made, &QPushButton::clicked, this, [this, answer] {
      Pressed = answer;
      done(answer);
    });
    Buttons << made;
  }
  for (QPushButton* button : Buttons)
    if (button->isDefault()) button->setFocus(Qt::OtherFocusReason);
  installEventFilter(new TBoxCopier(this));
  // A screen reader reads a dialog's loose texts only when they are long
  // enough, and its description otherwise: the box says its text there, and
  // its text, tied to the box, is not read as a loose text a second time.
  setAccessibleDescription(SpokenText(text).Text);
  // Whole before it is fitted to a screen with its frame, and shown as such.
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  Place(screen != nullptr ? FreeArea(*screen).size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TQtMessageBox::Place(QSize room) {
  const QSize content = Text->sizeHint();
  Text->resize(content);
  QSize button;
  for (QPushButton* made : Buttons) button = button.expandedTo(made->sizeHint());
  // The picture as drawn, which the style may draw smaller than its box size.
  const int icon = IconLabel != nullptr ? IconLabel->sizeHint().width() : 0;
  const TBoxPlaces places = PlaceBox({content.width(), content.height(), icon, button.width(), button.height(),
                                      static_cast<int>(Buttons.size()), CaptionWidth, BoxMargin, BoxGap,
                                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Area), room.width(),
                                      room.height()});
  if (IconLabel != nullptr) {
    IconLabel->setGeometry(ToRect(places.Icon));
    IconLabel->setVisible(places.IconShown);
  }
  Area->setHorizontalScrollBarPolicy(places.ScrollsAcross ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Area->setVerticalScrollBarPolicy(places.ScrollsDown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // A text that scrolls can take the focus, so the keys scroll it.
  Area->setFocusPolicy(places.ScrollsAcross || places.ScrollsDown ? Qt::StrongFocus : Qt::NoFocus);
  Area->setGeometry(ToRect(places.Text));
  for (qsizetype i = 0; i < Buttons.size(); ++i) Buttons[i]->setGeometry(ToRect(places.Buttons[static_cast<std::size_t>(i)]));
  setFixedSize(places.Width, places.Height);
}

QString TQtMessageBox::text() const { return Text->text(); }

int TQtMessageBox::Answer() const {
  if (Pressed != 0) return Pressed;
  return result() != 0 ? result() : Layout.AnswerWithoutButton;
}

void TQtMessageBox::reject() {
  // Esc and the close box answer as the box's Esc button does.
  Pressed = Layout.EscapeAnswer;
  done(Layout.EscapeAnswer);
}

void TQtMessageBox::SetDescription(const QString& description) {
  Text->setAccessibleDescription(description);
  setAccessibleDescription(description);
}

void TQtMessageBox::FitToScreen() {
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = FreeArea(*screen);
  // The window manager's frame goes around the box as around its owner,
  // where the platform does not know the box's own before it maps.
  create();
  QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  if (frame.isNull() && owner != nullptr && owner->windowHandle() != nullptr) frame = owner->windowHandle()->frameMargins();
  Place(available.size().shrunkBy(frame));

  const QRect over = owner != nullptr ? owner->frameGeometry() : available;
  const QSize outer = size().grownBy(frame);
  move(ToRect(KeepInside(CentredOn(outer.width(), outer.height(), ToPixels(over)), ToPixels(available))).topLeft());
}

void TQtMessageBox::keyPressEvent(QKeyEvent* event) {
  // The text scrolls from the keyboard wherever the focus is.
  QScrollBar* down = Area->verticalScrollBar();
  QScrollBar* across = Area->horizontalScrollBar();
  if (event->modifiers() == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Up: down->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
      case Qt::Key_Down: down->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
      case Qt::Key_PageUp: down->triggerAction(QAbstractSlider::SliderPageStepSub); return;
      case Qt::Key_PageDown: down->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
      case Qt::Key_Home: down->triggerAction(QAbstractSlider::SliderToMinimum); return;
      case Qt::Key_End: down->triggerAction(QAbstractSlider::SliderToMaximum); return;
      case Qt::Key_Left:
        if (across->isVisible()) return across->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
      case Qt::Key_Right:
        if (across->isVisible()) return across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
      default: break;
    }
  }
  QDialog::keyPressEvent(event);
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

std::unique_ptr<TQtMessageBox> MakeMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style) {
  auto box = std::make_unique<TQtMessageBox>(owner, ToQString(text != nullptr ? text : ""),
                                             ToQString(caption != nullptr ? caption : ""), style);
  box->SetCopyText(ToQString(BoxAsText(caption, text, style, "\n")));
  return box;
}

}  // namespace ui::qt
