#include "ui/qt/qt_message_box.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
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
    : QDialog(owner), Layout(BoxLayoutFor(boxStyle)) {
  InstallAccessibleFactory();
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  setModal(true);

  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  const QPixmap icon = IconFor(Layout.Icon, this);
  if (!icon.isNull()) {
    IconLabel = new QLabel(this);
    IconLabel->setPixmap(icon);
    IconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(IconLabel, 0, 0, Qt::AlignTop);
    grid->setColumnMinimumWidth(1, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this));
  }
  Text = new TBoxText(text, this);
  Area = new QScrollArea(this);
  Area->setFrameShape(QFrame::NoFrame);
  Area->setWidget(Text);
  Area->setWidgetResizable(false);
  Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Area->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(Area, 0, 2);

  auto* row = new QHBoxLayout;
  row->addStretch();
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
    row->addWidget(made);
    Buttons << made;
  }
  row->addStretch();
  grid->addLayout(row, 1, 0, 1, 3);
  // The old platform widened a box to its caption; without it the window
  // manager cuts " Кабалистика" over "Похвала." to "… а".
  CaptionSpace = new QSpacerItem(CaptionRoom(caption), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  grid->addItem(CaptionSpace, 2, 0, 1, 3);
  for (QPushButton* button : Buttons)
    if (button->isDefault()) button->setFocus(Qt::OtherFocusReason);
  installEventFilter(new TBoxCopier(this));
  // A screen reader reads a dialog's loose texts only when they are long
  // enough and not in a scrolling pane, and its description otherwise: the
  // box says its text there too.
  setAccessibleDescription(SpokenText(text).Text);
  Text->resize(Text->sizeHint());
  Area->setFixedSize(Text->size());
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
  const QSize content = Text->sizeHint();
  Text->resize(content);
  // The caption's room too gives way to the screen.
  const int widest = available.width() - frame.left() - frame.right();
  const QMargins margins = layout()->contentsMargins();
  CaptionSpace->changeSize(std::min(CaptionRoom(windowTitle()), widest - margins.left() - margins.right()), 0,
                           QSizePolicy::Fixed, QSizePolicy::Minimum);
  Area->setFixedSize(content);
  layout()->activate();
  QSize around = sizeHint() - content;
  // On a screen too narrow for the icon beside even a little of the text,
  // the text keeps the room and the icon goes (the caption and role still
  // say what kind of box it is).
  if (IconLabel != nullptr && widest - around.width() < widest / 2) {
    IconLabel->hide();
    static_cast<QGridLayout*>(layout())->setColumnMinimumWidth(1, 0);
    layout()->activate();
    around = sizeHint() - content;
  }
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Area);
  const TScrolledSize shown =
      FitContent(content.width(), content.height(), widest - around.width(),
                 available.height() - frame.top() - frame.bottom() - around.height(), bar);
  Area->setHorizontalScrollBarPolicy(shown.ScrollsAcross ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Area->setVerticalScrollBarPolicy(shown.ScrollsDown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // A text that scrolls can take the focus, so the keys scroll it.
  Area->setFocusPolicy(shown.ScrollsAcross || shown.ScrollsDown ? Qt::StrongFocus : Qt::NoFocus);
  Area->setFixedSize(std::max(shown.Width, 1), std::max(shown.Height, 1));
  layout()->activate();
  resize(sizeHint());

  const QRect over = owner != nullptr ? owner->frameGeometry() : available;
  QRect outer(QPoint(), size().grownBy(frame));
  outer.moveCenter(over.center());
  move(ToRect(KeepInside(ToPixels(outer), ToPixels(available))).topLeft());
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
