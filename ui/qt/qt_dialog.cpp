#include "ui/qt/qt_dialog.h"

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

QString ItemText(const TDialogItem& item) { return item.Text != nullptr ? ToQString(item.Text) : QString(); }

QWidget* MakeButton(const TDialogItem& item, QWidget* parent) {
  auto* button = new QPushButton(ItemText(item), parent);
  // The dialog decides what Enter does, not the toolkit's default button.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy((item.Style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
  return button;
}

QWidget* MakeEdit(const TDialogItem& item, const TDialog& dialog, QWidget* parent) {
  auto* edit = new QLineEdit(ItemText(item), parent);
  std::size_t limit = 32767;
  if (const auto* control = dynamic_cast<const TEdit*>(dialog.FindControl(item.Id))) limit = control->MaxChars();
  // The validator holds the limit, so a long paste is cut rather than refused.
  edit->setValidator(new TWin1251Validator(limit, edit));
  edit->setFrame((item.Style & WS_BORDER) != 0);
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

QWidget* MakeListBox(const TDialogItem& item, QWidget* parent) {
  auto* list = new TQtListBox(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy((item.Style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setFrameShape((item.Style & WS_BORDER) != 0 ? QFrame::Box : QFrame::NoFrame);
  list->setFrameShadow(QFrame::Plain);
  list->setUniformItemSizes(true);
  // Without a tab stop the list could not be reached from the keyboard at
  // all once left; it keeps the focus it starts with and Tab comes back to it.
  list->setFocusPolicy(Qt::StrongFocus);
  return list;
}

QWidget* MakeStatic(const TDialogItem& item, QWidget* parent) {
  if ((item.Style & SS_TYPEMASK) == SS_BLACKFRAME) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(palette);
    return frame;
  }
  auto* label = new QLabel(ItemText(item), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(StaticAlignment(item.Style));
  return label;
}

// A dialog is as large as its font makes it. One larger than the whole free
// area of its screen (a small screen at a large scale) takes a smaller face
// until it fits, its layout in dialog units the same; the smallest is still
// readable, and a dialog that does not fit even so starts at the area's corner.
QFont FittingFont(QFont font, const TDialogTemplate& dialogTemplate, QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->window()->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return font;
  const QWindow* top = owner != nullptr ? owner->window()->windowHandle() : nullptr;
  const QMargins frame = top != nullptr ? top->frameMargins() : QMargins();
  const QSize free = FreeArea(*screen).size();
  constexpr int SmallestPixels = 7;
  auto fits = [&](const QFont& face) {
    const QSize outer = DialogUnitsToRect(0, 0, dialogTemplate.Cx, dialogTemplate.Cy, BaseUnitsOf(face)).size().grownBy(frame);
    return outer.width() <= free.width() && outer.height() <= free.height();
  };
  if (fits(font)) return font;
  for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= SmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    if (fits(font)) break;
  }
  return font;
}

QWidget* MakeWidget(const TDialogItem& item, const TDialog& dialog, QWidget* parent) {
  switch (item.Class) {
    case TControlClass::Button: return MakeButton(item, parent);
    case TControlClass::Edit: return MakeEdit(item, dialog, parent);
    case TControlClass::ListBox: return MakeListBox(item, parent);
    case TControlClass::Static: return MakeStatic(item, parent);
  }
  return nullptr;
}

}  // namespace

TQtDialog::TQtDialog(TDialog& dialog, const TDialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), Dialog(dialog) {
  InstallAccessibleFactory();
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ToQString(dialogTemplate.Caption != nullptr ? dialogTemplate.Caption : ""));
  setFont(FittingFont(DialogFont(dialogTemplate), dialogTemplate, parent));
  const TBaseUnits units = BaseUnitsOf(font());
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

  for (const TDialogItem& item : dialogTemplate.Items) {
    QWidget* widget = MakeWidget(item, Dialog, this);
    const QRect rect = DialogUnitsToRect(item.X, item.Y, item.Cx, item.Cy, units);
    if (auto* list = dynamic_cast<TQtListBox*>(widget))
      list->Place(rect);
    else
      widget->setGeometry(rect);
    if ((item.Style & WS_VISIBLE) == 0) widget->hide();
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      const int id = item.Id;
      connect(button, &QPushButton::clicked, this, [this, id] { PressButton(id); });
    }
    Widgets.emplace_back(item.Id, widget);
  }
  NameByTexts(dialogTemplate);

  Dialog.SetupWindow();
  WidgetsFromControls();
  const int focus = FirstFocus(dialogTemplate, [this](std::size_t i) {
    auto* edit = qobject_cast<QLineEdit*>(Widgets[i].second);
    return edit != nullptr && edit->text().isEmpty();
  });
  if (focus >= 0) Widgets[static_cast<std::size_t>(focus)].second->setFocus(Qt::OtherFocusReason);
}

// The screen reader is told both ways: the text's buddy, and the control's name.
void TQtDialog::NameByTexts(const TDialogTemplate& dialogTemplate) {
  const std::vector<int> texts = NamingTexts(dialogTemplate);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] < 0) continue;
    auto* label = qobject_cast<QLabel*>(Widgets[static_cast<std::size_t>(texts[i])].second);
    QWidget* target = Widgets[i].second;
    if (label == nullptr) continue;
    label->setBuddy(target);
    target->setAccessibleName(label->text());
  }
}

QWidget* TQtDialog::ControlWidget(int id) const {
  for (const auto& [widgetId, widget] : Widgets)
    if (widgetId == id) return widget;
  return nullptr;
}

void TQtDialog::WidgetsFromControls() {
  for (const auto& control : Dialog.Controls()) {
    QWidget* widget = ControlWidget(control->Id);
    if (auto* edit = dynamic_cast<TEdit*>(control.get())) {
      if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setText(ToQString(edit->GetText()));
    } else if (auto* listBox = dynamic_cast<TListBox*>(control.get())) {
      if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // One insertion for the whole list: item by item, the view lays out 119 times.
        QStringList items;
        items.reserve(static_cast<qsizetype>(listBox->Items.size()));
        for (const char* item : listBox->Items) items << ToQString(item);
        list->clear();
        list->addItems(items);
        if (auto* box = dynamic_cast<TQtListBox*>(list)) box->FitRows();
        list->setCurrentRow(listBox->Selection, QItemSelectionModel::ClearAndSelect);
        if (listBox->Selection < 0) list->clearSelection();
      }
    }
  }
}

void TQtDialog::ControlsFromWidgets() {
  for (const auto& control : Dialog.Controls()) {
    QWidget* widget = ControlWidget(control->Id);
    if (auto* edit = dynamic_cast<TEdit*>(control.get())) {
      if (auto* line = qobject_cast<QLineEdit*>(widget))
        edit->SetText(FitToEdit(line->text(), edit->MaxChars()));
    } else if (auto* listBox = dynamic_cast<TListBox*>(control.get())) {
      if (auto* list = qobject_cast<QListWidget*>(widget)) {
        const auto selected = list->selectedItems();
        listBox->Selection = selected.isEmpty() ? -1 : list->row(selected.first());
      }
    }
  }
}

void TQtDialog::PressButton(int id) {
  if (Ending) return;
  if (id == IDOK) ControlsFromWidgets();
  const int code = Dialog.ButtonPressed(id);
  if (code != 0) {
    Ending = true;
    done(code);
  }
}

void TQtDialog::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: DoDialogKey(TDialogKey::Enter); return;
    case Qt::Key_Escape: DoDialogKey(TDialogKey::Escape); return;
    default: QDialog::keyPressEvent(event);
  }
}

void TQtDialog::DoDialogKey(TDialogKey key) {
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  const TKeyAction action = DialogKeyAction(key, button != nullptr);
  if (action.PressFocusedButton && button != nullptr)
    button->click();
  else
    PressButton(action.ButtonId);
}

void TQtDialog::closeEvent(QCloseEvent* event) {
  if (!Ending) {
    event->ignore();
    DoDialogKey(TDialogKey::CloseBox);
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace ui::qt
