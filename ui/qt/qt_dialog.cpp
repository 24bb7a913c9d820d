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

QWidget* MakeListBox(const TDialogItem& item, QWidget* parent) {
  auto* list = new QListWidget(parent);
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
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ToQString(dialogTemplate.Caption != nullptr ? dialogTemplate.Caption : ""));
  setFont(DialogFont(dialogTemplate));
  const TBaseUnits units = BaseUnitsOf(font());
  setFixedSize(DialogUnitsToRect(0, 0, dialogTemplate.Cx, dialogTemplate.Cy, units).size());
  // The template's position is relative to the owner's client area.
  if (QWidget* owner = parentWidget()) {
    auto* main = qobject_cast<TQtMainWindow*>(owner);
    QWidget* area = main != nullptr ? main->ClientArea() : owner;
    const QRect at = DialogUnitsToRect(dialogTemplate.X, dialogTemplate.Y, 0, 0, units);
    move(area->mapToGlobal(at.topLeft()));
  }

  QWidget* firstFocus = nullptr;
  for (const TDialogItem& item : dialogTemplate.Items) {
    QWidget* widget = MakeWidget(item, Dialog, this);
    widget->setGeometry(DialogUnitsToRect(item.X, item.Y, item.Cx, item.Cy, units));
    if ((item.Style & WS_VISIBLE) == 0) widget->hide();
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      const int id = item.Id;
      connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
    }
    if (firstFocus == nullptr && widget->focusPolicy() != Qt::NoFocus && item.Class != TControlClass::Static)
      firstFocus = widget;
    Widgets.emplace_back(item.Id, widget);
  }

  Dialog.SetupWindow();
  WidgetsFromControls();
  if (firstFocus != nullptr) firstFocus->setFocus(Qt::OtherFocusReason);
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

void TQtDialog::Press(int id) {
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
    case Qt::Key_Enter: Act(TDialogKey::Enter); return;
    case Qt::Key_Escape: Act(TDialogKey::Escape); return;
    default: QDialog::keyPressEvent(event);
  }
}

void TQtDialog::Act(TDialogKey key) {
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  const TKeyAction action = DialogKeyAction(key, button != nullptr);
  if (action.PressFocusedButton)
    button->click();
  else
    Press(action.ButtonId);
}

void TQtDialog::closeEvent(QCloseEvent* event) {
  if (!Ending) {
    event->ignore();
    Act(TDialogKey::CloseBox);
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace ui::qt
