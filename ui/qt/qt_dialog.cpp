#include "ui/qt/qt_dialog.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QAccessible>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "ui/placement.h"
#include "ui/qt/qt_accessible.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_painter_dc.h"
#include "ui/qt/qt_text.h"
#include "ui/windows.h"

namespace ui::qt {

TBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnitsFromMetrics(width, metrics.height());
}

QFont DialogFont(const TDialogTemplate& dialogTemplate) {
  QFont font = QApplication::font();
  if ((dialogTemplate.Style & DS_SETFONT) != 0 && dialogTemplate.FontName != nullptr) {
    // "Technical" and its like are not on today's desktops: a small sans-serif
    // face with Cyrillic stands in.
    QFont named;
    SetInstalledFamily(named, {ToQString(dialogTemplate.FontName), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    named.setPointSize(dialogTemplate.FontPointSize);
    font = named;
  }
  return font;
}

namespace {

Qt::Alignment StaticAlignment(std::uint32_t style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

QWidget* MakeButton(const TControlInfo& info, QWidget* parent) {
  auto* button = new QPushButton(ToQString(info.Text), parent);
  // The dialog decides what Enter does, not the toolkit's default button.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QWidget* MakeEdit(const TControlInfo& info, QWidget* parent) {
  auto* edit = new QLineEdit(ToQString(info.Text), parent);
  // The validator holds the limit, so a long paste is cut rather than refused.
  edit->setValidator(new TWin1251Validator(info.MaxChars, edit));
  edit->setFrame((info.Style & WS_BORDER) != 0);
  return edit;
}

// A list box of the platform: whole rows only (its height is cut to the
// last row that shows whole, as the platform's list boxes did), and on
// taking the focus it says which keyword is selected, not only its name.
class TQtListBox : public QListWidget {
 public:
  explicit TQtListBox(QWidget* parent) : QListWidget(parent) {}

  // The rectangle the template gives; the rows decide how much of its height shows.
  void Place(const QRect& rect) {
    Template = rect;
    FitRows();
  }
  void FitRows() {
    const int row = count() > 0 ? sizeHintForRow(0) : 0;
    if (row <= 0) return setGeometry(Template);
    const int frame = frameWidth();
    const int rows = std::max((Template.height() - 2 * frame) / row, 1);
    setGeometry(Template.x(), Template.y(), Template.width(), rows * row + 2 * frame);
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    // After the list's own focus news, which follows this handler.
    QTimer::singleShot(0, this, [this] {
      if (!QAccessible::isActive() || currentRow() < 0 || !hasFocus()) return;
      QAccessibleEvent focus(this, QAccessible::Focus);
      focus.setChild(currentRow());
      QAccessible::updateAccessibility(&focus);
    });
  }

 private:
  QRect Template;
};

QWidget* MakeListBox(const TControlInfo& info, QWidget* parent) {
  auto* list = new TQtListBox(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy((info.Style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setFrameShape((info.Style & WS_BORDER) != 0 ? QFrame::Box : QFrame::NoFrame);
  list->setFrameShadow(QFrame::Plain);
  list->setUniformItemSizes(true);
  return list;
}

QWidget* MakeStatic(const TControlInfo& info, QWidget* parent) {
  if (info.Frame) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(palette);
    return frame;
  }
  auto* label = new QLabel(ToQString(info.Text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(StaticAlignment(info.Style));
  return label;
}

// A dialog is as large as its font makes it. One larger than the whole free
// area of its screen (a small screen at a large scale) takes a smaller face
// until it fits, its layout in dialog units the same; the smallest is still
// readable, and a dialog that does not fit even so starts at the area's corner.
// The face chosen, and its units, measured once.
std::pair<QFont, TBaseUnits> FittingFont(QFont font, const TDialogTemplate& dialogTemplate, QWidget* owner) {
  TBaseUnits units = BaseUnitsOf(font);
  const QScreen* screen = owner != nullptr ? owner->window()->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {font, units};
  const QWindow* top = owner != nullptr ? owner->window()->windowHandle() : nullptr;
  const QMargins frame = top != nullptr ? top->frameMargins() : QMargins();
  const QSize free = FreeArea(*screen).size();
  constexpr int SmallestPixels = 7;
  auto fits = [&] {
    const QSize outer = DialogUnitsToRect(0, 0, dialogTemplate.Cx, dialogTemplate.Cy, units).size().grownBy(frame);
    return outer.width() <= free.width() && outer.height() <= free.height();
  };
  if (fits()) return {font, units};
  for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= SmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    units = BaseUnitsOf(font);
    if (fits()) break;
  }
  return {font, units};
}

QWidget* MakeWidget(const TControlInfo& info, QWidget* parent) {
  switch (info.Class) {
    case TControlClass::Button: return MakeButton(info, parent);
    case TControlClass::Edit: return MakeEdit(info, parent);
    case TControlClass::ListBox: return MakeListBox(info, parent);
    case TControlClass::Static: return MakeStatic(info, parent);
  }
  return nullptr;
}

}  // namespace

TQtDialog::TQtDialog(TDialog& dialog, const TDialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), Layer(dialog, dialogTemplate) {
  InstallAccessibleFactory();
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ToQString(dialogTemplate.Caption != nullptr ? dialogTemplate.Caption : ""));
  // Every text a dialog shows, typed ones too, is Windows-1251: where the face
  // has all of it, the toolkit need gather no fallback faces for the dialog.
  const auto [face, units] = FittingFont(InFaceAlone(DialogFont(dialogTemplate), {Win1251Letters()}), dialogTemplate, parent);
  setFont(face);
  setFixedSize(DialogUnitsToRect(0, 0, dialogTemplate.Cx, dialogTemplate.Cy, units).size());
  // The template's position is relative to the owner's client area.
  if (QWidget* owner = parentWidget()) {
    auto* main = qobject_cast<TQtMainWindow*>(owner);
    QWidget* area = main != nullptr ? main->ClientArea() : owner;
    const QRect at = DialogUnitsToRect(dialogTemplate.X, dialogTemplate.Y, 0, 0, units);
    // Wholly on the owner's screen: pulled inside its free area, the window
    // manager's frame (as around the owner) counted.
    QWidget* top = owner->window();
    const QMargins frame = top->windowHandle() != nullptr ? top->windowHandle()->frameMargins() : QMargins();
    const QRect outer(area->mapToGlobal(at.topLeft()), size().grownBy(frame));
    const QRect free = FreeArea(*top->screen());
    const TPixelRect inside = KeepInside({outer.x(), outer.y(), outer.width(), outer.height()},
                                         {free.x(), free.y(), free.width(), free.height()});
    move(inside.Left, inside.Top);
  }

  Layer.Open(*this, units);
}

void TQtDialog::MakeControl(std::size_t, const TControlInfo& info) {
  QWidget* widget = MakeWidget(info, this);
  if (auto* list = dynamic_cast<TQtListBox*>(widget))
    list->Place({info.Rect.Left, info.Rect.Top, info.Rect.Width, info.Rect.Height});
  else
    widget->setGeometry(info.Rect.Left, info.Rect.Top, info.Rect.Width, info.Rect.Height);
  if (info.Class != TControlClass::Static) widget->setFocusPolicy(info.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  if (!info.Visible) widget->hide();
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    const int id = info.Id;
    connect(button, &QPushButton::clicked, this, [this, id] { Layer.Press(id); });
  }
  Widgets.push_back(widget);
}

// The screen reader is told both ways: the text's buddy, and the control's name.
void TQtDialog::ControlsMade() {
  const auto& infos = Layer.Controls();
  for (std::size_t i = 0; i < infos.size(); ++i) {
    if (infos[i].NamedBy < 0) continue;
    auto* label = qobject_cast<QLabel*>(Widgets[static_cast<std::size_t>(infos[i].NamedBy)]);
    if (label == nullptr) continue;
    label->setBuddy(Widgets[i]);
    Widgets[i]->setAccessibleName(label->text());
  }
}

QWidget* TQtDialog::ControlWidget(int id) const {
  const int index = Layer.IndexOf(id);
  return index < 0 ? nullptr : Widgets[static_cast<std::size_t>(index)];
}

void TQtDialog::SetEditText(std::size_t index, std::string_view win1251) {
  if (auto* line = qobject_cast<QLineEdit*>(Widgets[index])) line->setText(ToQString(win1251));
}

std::string TQtDialog::EditText(std::size_t index, std::size_t maxChars) {
  auto* line = qobject_cast<QLineEdit*>(Widgets[index]);
  return line != nullptr ? FitToEdit(line->text(), maxChars) : std::string();
}

void TQtDialog::SetListItems(std::size_t index, std::span<const char* const> items, int selection) {
  auto* list = qobject_cast<QListWidget*>(Widgets[index]);
  if (list == nullptr) return;
  // One insertion for the whole list: item by item, the view lays out 119 times.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const char* item : items) texts << ToQString(item);
  list->clear();
  list->addItems(texts);
  if (auto* box = dynamic_cast<TQtListBox*>(list)) box->FitRows();
  list->setCurrentRow(selection, QItemSelectionModel::ClearAndSelect);
  if (selection < 0) list->clearSelection();
}

int TQtDialog::ListSelection(std::size_t index) {
  auto* list = qobject_cast<QListWidget*>(Widgets[index]);
  if (list == nullptr) return -1;
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

void TQtDialog::Focus(std::size_t index) { Widgets[index]->setFocus(Qt::OtherFocusReason); }

int TQtDialog::FocusedControl() {
  const auto at = std::find(Widgets.begin(), Widgets.end(), focusWidget());
  return at == Widgets.end() ? -1 : static_cast<int>(at - Widgets.begin());
}

int TQtDialog::Wait(TDialogRun&) { return exec(); }

void TQtDialog::End(int code) {
  Ending = true;
  done(code);
}

void TQtDialog::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Layer.Key(TDialogKey::Enter); return;
    case Qt::Key_Escape: Layer.Key(TDialogKey::Escape); return;
    default: QDialog::keyPressEvent(event);
  }
}

void TQtDialog::closeEvent(QCloseEvent* event) {
  if (!Ending) {
    event->ignore();
    Layer.Key(TDialogKey::CloseBox);
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace ui::qt
