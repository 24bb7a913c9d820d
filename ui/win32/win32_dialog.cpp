#include <cstring>
#include <string>
#include <vector>

#include "ui/dialog_manager.h"
#include "ui/win32/win32_internal.h"
#include "ui/win32/win32_text.h"

namespace ui::win32 {

namespace {

void Append(std::vector<WORD>& out, std::wstring_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

void AppendDword(std::vector<WORD>& out, DWORD value) {
  out.push_back(LOWORD(value));
  out.push_back(HIWORD(value));
}

void AlignToDword(std::vector<WORD>& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}

WORD ClassAtom(TControlClass controlClass) {
  switch (controlClass) {
    case TControlClass::Button: return 0x0080;
    case TControlClass::Edit: return 0x0081;
    case TControlClass::Static: return 0x0082;
    case TControlClass::ListBox: return 0x0083;
  }
  return 0x0082;
}

// The desktop's own dialog face, where a template names the system font or a
// face Windows no longer has ("Technical").
std::wstring MessageFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      HasCyrillicFace(metrics.lfMessageFont.lfFaceName))
    return metrics.lfMessageFont.lfFaceName;
  return L"MS Shell Dlg";
}

}  // namespace

std::pair<std::wstring, int> DialogFont(const TDialogTemplate& dialogTemplate) {
  // The old system font's letters were 8 pixels wide on average, and the
  // templates are drawn for them: at 10 points the desktop's face comes
  // nearest, and the year's field still shows its four digits.
  constexpr int SystemPointSize = 10;
  if ((dialogTemplate.Style & DS_SETFONT) != 0 && dialogTemplate.FontName != nullptr) {
    const std::wstring face = ToWide(dialogTemplate.FontName);
    const int points = dialogTemplate.FontPointSize > 0 ? dialogTemplate.FontPointSize : SystemPointSize;
    return {HasCyrillicFace(face) ? face : MessageFace(), points};
  }
  return {MessageFace(), SystemPointSize};
}

std::vector<WORD> BuildDialogTemplate(const TDialogTemplate& dialogTemplate, const std::wstring& fontFace,
                                      int pointSize) {
  std::vector<WORD> out;
  // Every dialog names its font: the old system font has no Cyrillic on a
  // Western Windows.
  AppendDword(out, dialogTemplate.Style | DS_SETFONT);
  AppendDword(out, 0);
  out.push_back(static_cast<WORD>(dialogTemplate.Items.size()));
  for (const int value : {dialogTemplate.X, dialogTemplate.Y, dialogTemplate.Cx, dialogTemplate.Cy})
    out.push_back(static_cast<WORD>(static_cast<short>(value)));
  out.push_back(0);  // no menu
  out.push_back(0);  // the dialog class
  Append(out, ToWide(dialogTemplate.Caption != nullptr ? dialogTemplate.Caption : ""));
  out.push_back(static_cast<WORD>(pointSize));
  Append(out, fontFace);
  for (const TDialogItem& item : dialogTemplate.Items) {
    AlignToDword(out);
    std::uint32_t style = item.Style;
    // A list without a tab stop could not be reached again once left: it
    // takes one, as the first control it also takes the focus.
    if (item.Class == TControlClass::ListBox) style |= WS_TABSTOP;
    // An edit takes as many characters as its record holds, whatever its
    // width in today's fonts: without scrolling, a narrow one refuses the
    // fourth digit of a year.
    if (item.Class == TControlClass::Edit) style |= ES_AUTOHSCROLL;
    AppendDword(out, style);
    AppendDword(out, 0);
    for (const int value : {item.X, item.Y, item.Cx, item.Cy})
      out.push_back(static_cast<WORD>(static_cast<short>(value)));
    out.push_back(static_cast<WORD>(item.Id));
    out.push_back(0xFFFF);
    out.push_back(ClassAtom(item.Class));
    Append(out, ToWide(item.Text != nullptr ? item.Text : ""));
    out.push_back(0);  // no creation data
  }
  return out;
}

// Edits ---------------------------------------------------------------------

namespace {

constexpr wchar_t OriginalProc[] = L"Vedanor.EditProc";

int EditLimit(HWND edit) { return static_cast<int>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)); }

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Room for a replacement of the selection.
int Room(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return std::max(0, EditLimit(edit) - (GetWindowTextLengthW(edit) - static_cast<int>(end - start)));
}

std::wstring Clipboard(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT))
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  CloseClipboard();
  return text;
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(edit, OriginalProc));
  switch (message) {
    case WM_CHAR: {
      const auto c = static_cast<wchar_t>(wParam);
      if (c < 0x20) break;  // Backspace, Ctrl+letter: the edit's own keys
      const std::wstring kept = FitToEdit(std::wstring_view(&c, 1), 1);
      if (kept.empty()) return 0;
      return CallWindowProcW(original, edit, message, kept[0], lParam);
    }
    case WM_PASTE: {
      const std::wstring kept = FitToEdit(Clipboard(edit), Room(edit));
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      const std::wstring kept = FitToEdit(text != nullptr ? text : L"", Room(edit));
      return CallWindowProcW(original, edit, message, wParam, reinterpret_cast<LPARAM>(kept.c_str()));
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      const std::wstring kept = FitToEdit(text != nullptr ? text : L"", EditLimit(edit));
      return CallWindowProcW(original, edit, message, wParam, reinterpret_cast<LPARAM>(kept.c_str()));
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(edit, OriginalProc);
      break;
    default: break;
  }
  return CallWindowProcW(original, edit, message, wParam, lParam);
}

}  // namespace

void FilterEdit(HWND edit) {
  const auto original = SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc));
  SetPropW(edit, OriginalProc, reinterpret_cast<HANDLE>(original));
}

// The dialog's run --------------------------------------------------------

namespace {

struct TDialogRun {
  TDialog& Dialog;
  const TDialogTemplate& Template;
  std::vector<HWND>& Modals;
  bool Ending = false;
};

bool IsButton(const TDialogTemplate& dialogTemplate, int id) {
  for (const TDialogItem& item : dialogTemplate.Items)
    if (item.Id == id && item.Class == TControlClass::Button) return true;
  return false;
}

void WidgetsFromControls(HWND window, const TDialog& dialog) {
  for (const auto& control : dialog.Controls()) {
    const HWND widget = GetDlgItem(window, control->Id);
    if (widget == nullptr) continue;
    if (const auto* edit = dynamic_cast<const TEdit*>(control.get())) {
      SendMessageW(widget, EM_LIMITTEXT, static_cast<WPARAM>(std::max(edit->TextLen - 1, 0)), 0);
      // The narrow margins of the old edits: the year's field is drawn for
      // its four digits and no more.
      SendMessageW(widget, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
      FilterEdit(widget);
      SetWindowTextW(widget, ToWide(edit->GetText()).c_str());
    } else if (const auto* list = dynamic_cast<const TListBox*>(control.get())) {
      // One redraw for the whole list, not one an item.
      SendMessageW(widget, WM_SETREDRAW, FALSE, 0);
      SendMessageW(widget, LB_RESETCONTENT, 0, 0);
      SendMessageW(widget, LB_INITSTORAGE, list->Items.size(), list->Items.size() * 16 * sizeof(wchar_t));
      for (const char* item : list->Items)
        SendMessageW(widget, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
      SendMessageW(widget, LB_SETCURSEL, static_cast<WPARAM>(list->Selection), 0);
      SendMessageW(widget, WM_SETREDRAW, TRUE, 0);
      ::InvalidateRect(widget, nullptr, TRUE);
    }
  }
}

void ControlsFromWidgets(HWND window, TDialog& dialog) {
  for (const auto& control : dialog.Controls()) {
    const HWND widget = GetDlgItem(window, control->Id);
    if (widget == nullptr) continue;
    if (auto* edit = dynamic_cast<TEdit*>(control.get())) {
      edit->SetText(FromWide(FitToEdit(WindowText(widget), edit->TextLen - 1)).value_or(std::string()));
    } else if (auto* list = dynamic_cast<TListBox*>(control.get())) {
      const auto selected = SendMessageW(widget, LB_GETCURSEL, 0, 0);
      list->Selection = selected == LB_ERR ? -1 : static_cast<int>(selected);
    }
  }
}

HWND FirstFocusWidget(HWND window, const TDialogTemplate& dialogTemplate) {
  const int focus = FirstFocus(dialogTemplate, [&](std::size_t i) {
    const HWND edit = GetDlgItem(window, dialogTemplate.Items[i].Id);
    return edit != nullptr && GetWindowTextLengthW(edit) == 0;
  });
  return focus < 0 ? nullptr : GetDlgItem(window, dialogTemplate.Items[static_cast<std::size_t>(focus)].Id);
}

// A dialog placed by its owner's client area may stand partly off a small
// screen at a large scale: it moves inside the work area, as the main window does.
void KeepOnScreen(HWND window) {
  ::RECT frame{};
  GetWindowRect(window, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const ::RECT fitted = KeptInside(frame, monitor.rcWork);
  if (fitted.left != frame.left || fitted.top != frame.top)
    SetWindowPos(window, nullptr, fitted.left, fitted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Press(HWND window, TDialogRun& run, int id) {
  if (run.Ending) return;
  if (id == IDOK) ControlsFromWidgets(window, run.Dialog);
  if (const int code = run.Dialog.ButtonPressed(id); code != 0) {
    run.Ending = true;
    EndDialog(window, code);
  }
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* run = reinterpret_cast<TDialogRun*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      run = reinterpret_cast<TDialogRun*>(lParam);
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      run->Modals.push_back(window);
      run->Dialog.SetupWindow();
      WidgetsFromControls(window, run->Dialog);
      KeepOnScreen(window);
      if (const HWND focus = FirstFocusWidget(window, run->Template)) {
        SetFocus(focus);
        return FALSE;
      }
      return TRUE;
    }
    case WM_COMMAND: {
      // Enter, Esc and the close box arrive here as the dialog manager makes
      // them: the focused push button's id, else IDOK; IDCANCEL.
      const int id = LOWORD(wParam);
      if (run != nullptr && HIWORD(wParam) == BN_CLICKED && (id == IDOK || id == IDCANCEL || IsButton(run->Template, id)))
        Press(window, *run, id);
      return TRUE;
    }
    case WM_DESTROY:
      if (run != nullptr && !run->Modals.empty() && run->Modals.back() == window) run->Modals.pop_back();
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

int TWin32Screen::RunDialog(TDialog& dialog) {
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(dialog.ResourceId);
  if (dialogTemplate == nullptr) return em_InvalidWindow;
  const auto [face, points] = DialogFont(*dialogTemplate);
  const std::vector<WORD> built = BuildDialogTemplate(*dialogTemplate, face, points);
  TDialogRun run{dialog, *dialogTemplate, State->Modals};
  const INT_PTR code = DialogBoxIndirectParamW(State->Instance, reinterpret_cast<const DLGTEMPLATE*>(built.data()),
                                               static_cast<HWND>(ModalOwner(dialog.Parent)), &DialogProc,
                                               reinterpret_cast<LPARAM>(&run));
  // A dialog whose loop ended with the program's had no button pressed.
  if (QuitPosted() || code == 0) return DialogCodeWithoutButton();
  return code < 0 ? em_InvalidWindow : static_cast<int>(code);
}

}  // namespace ui::win32
