/*
 * Carries a modal dialog from its template to its end code, between the dialog's own controls and
 * a backend's native ones. Run hands itself to the backend's Wait, which calls Open to make and
 * fill the controls and then reports buttons and keys through Press and Key. Infos is indexed like
 * the template's items, and that index addresses native controls, while the dialog's controls are
 * matched to it by id. Once a button gives a nonzero code, Ended is set and later presses are
 * ignored.
 */
#include "ui/dialog_run.h"

#include "ui/windows.h"

namespace ui {

namespace {

// An edit no record stands behind holds what the platform's edits held.
constexpr std::size_t UnboundEditChars = 32767;

}  // namespace

std::vector<TControlInfo> DescribeControls(const TDialogTemplate& dialogTemplate, const TDialog& dialog,
                                           TBaseUnits units) {
  const std::vector<int> names = NamingTexts(dialogTemplate);
  std::vector<TControlInfo> infos;
  infos.reserve(dialogTemplate.Items.size());
  for (std::size_t i = 0; i < dialogTemplate.Items.size(); ++i) {
    const TDialogItem& item = dialogTemplate.Items[i];
    std::size_t maxChars = 0;
    if (item.Class == TControlClass::Edit) {
      // The cast gives null both when no control has this id and when the control is not an edit;
      // either way the fallback limit applies.
      const auto* edit = dynamic_cast<const TEdit*>(dialog.FindControl(item.Id));
      maxChars = edit != nullptr ? edit->MaxChars() : UnboundEditChars;
    }
    infos.push_back({item.Class, item.Id, DialogUnitsToPixels(item.X, item.Y, item.Cx, item.Cy, units),
                     item.Text != nullptr ? item.Text : "", item.Style, (item.Style & WS_VISIBLE) != 0,
                     (item.Style & WS_TABSTOP) != 0 || item.Class == TControlClass::ListBox,
                     item.Class == TControlClass::Static && (item.Style & SS_TYPEMASK) == SS_BLACKFRAME, names[i],
                     maxChars});
  }
  return infos;
}

void TDialogRun::Open(TNativeDialog& native, TBaseUnits units) {
  // A second call does nothing, so the controls are not made twice and what the user has typed is
  // not overwritten.
  if (Opened) return;
  Opened = true;
  Native = &native;
  Infos = DescribeControls(Template, Dialog, units);
  for (std::size_t i = 0; i < Infos.size(); ++i) native.MakeControl(i, Infos[i]);
  native.ControlsMade();
  // SetupWindow comes before the copy to the screen, so what it changes in the dialog's controls
  // is shown.
  Dialog.SetupWindow();
  NativeFromControls();
  // Asked of what the controls show, once the record is in them.
  const int focus = FirstFocus(Template, [&](std::size_t i) {
    return Infos[i].Class == TControlClass::Edit && native.EditText(i, Infos[i].MaxChars).empty();
  });
  if (focus >= 0) native.Focus(static_cast<std::size_t>(focus));
}

int TDialogRun::Run(TNativeDialog& native) {
  Native = &native;
  const int waited = native.Wait(*this);
  // Cleared once the wait is over, so that a late Press or Key returns early instead of calling a
  // backend that may be gone.
  Native = nullptr;
  // A negative wait counts as failure only if no button had ended the dialog; otherwise its end
  // code stands.
  if (!Opened || (waited < 0 && !Ended)) return em_InvalidWindow;
  return Ended ? EndCode : DialogCodeWithoutButton();
}

int TDialogRun::IndexOf(int id) const {
  for (std::size_t i = 0; i < Infos.size(); ++i)
    if (Infos[i].Id == id) return static_cast<int>(i);
  return -1;
}

void TDialogRun::NativeFromControls() {
  for (const auto& control : Dialog.Controls()) {
    const int index = IndexOf(control->Id);
    if (index < 0) continue;
    const auto at = static_cast<std::size_t>(index);
    // The dialog's object and the template's item must agree on the class; a mismatched pair is
    // skipped.
    if (const auto* edit = dynamic_cast<const TEdit*>(control.get()); edit != nullptr && Infos[at].Class == TControlClass::Edit)
      Native->SetEditText(at, edit->GetText());
    else if (const auto* list = dynamic_cast<const TListBox*>(control.get());
             list != nullptr && Infos[at].Class == TControlClass::ListBox)
      Native->SetListItems(at, list->Items, list->Selection);
  }
}

void TDialogRun::ControlsFromNative() {
  for (const auto& control : Dialog.Controls()) {
    const int index = IndexOf(control->Id);
    if (index < 0) continue;
    const auto at = static_cast<std::size_t>(index);
    if (auto* edit = dynamic_cast<TEdit*>(control.get()); edit != nullptr && Infos[at].Class == TControlClass::Edit)
      edit->SetText(Native->EditText(at, edit->MaxChars()));
    else if (auto* list = dynamic_cast<TListBox*>(control.get()); list != nullptr && Infos[at].Class == TControlClass::ListBox)
      list->Selection = Native->ListSelection(at);
  }
}

void TDialogRun::Press(int id) {
  // Only the template's buttons and the two the dialog manager makes of keys.
  const int index = IndexOf(id);
  if (Ended || Native == nullptr) return;
  // OK and Cancel pass even without a button in the template, because Enter, Esc and the close box
  // send them through Key.
  if (id != IDOK && id != IDCANCEL && (index < 0 || Infos[static_cast<std::size_t>(index)].Class != TControlClass::Button))
    return;
  // Copied before ButtonPressed, so the dialog judges what is on the screen now. Other buttons,
  // Cancel included, leave its controls as they were.
  if (id == IDOK) ControlsFromNative();
  // A code of 0 keeps the dialog open.
  if (const int code = Dialog.ButtonPressed(id); code != 0) {
    // Set before End is called, so a press the backend sends back from within End is ignored.
    Ended = true;
    EndCode = code;
    Native->End(code);
  }
}

void TDialogRun::Key(TDialogKey key) {
  if (Ended || Native == nullptr) return;
  const int focused = Native->FocusedControl();
  const bool onButton = focused >= 0 && static_cast<std::size_t>(focused) < Infos.size() &&
                        Infos[static_cast<std::size_t>(focused)].Class == TControlClass::Button;
  const TKeyAction action = DialogKeyAction(key, onButton);
  // PressFocusedButton comes back true only when onButton was, so focused is a valid index here.
  Press(action.PressFocusedButton ? Infos[static_cast<std::size_t>(focused)].Id : action.ButtonId);
}

}  // namespace ui
