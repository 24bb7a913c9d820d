#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "ui/dialog_run.h"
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
  out.push_back(0);  // no items: the layer's run makes the controls
  for (const int value : {dialogTemplate.X, dialogTemplate.Y, dialogTemplate.Cx, dialogTemplate.Cy})
    out.push_back(static_cast<WORD>(static_cast<short>(value)));
  out.push_back(0);  // no menu
  out.push_back(0);  // the dialog class
  Append(out, ToWide(dialogTemplate.Caption != nullptr ? dialogTemplate.Caption : ""));
  out.push_back(static_cast<WORD>(pointSize));
  Append(out, fontFace);
  return out;
}

// Edits ---------------------------------------------------------------------

namespace {

constexpr wchar_t FilterProp[] = L"Vedanor.EditFilter";

// An edit's own procedure and the text it was last seen to hold.
struct TEditFilter {
  WNDPROC Original;
  std::wstring Held;
  bool Busy = false;
};

LRESULT Native(const TEditFilter& filter, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(filter.Original, edit, message, wParam, lParam);
}

std::wstring HeldText(const TEditFilter& filter, HWND edit) {
  std::wstring text(static_cast<std::size_t>(Native(filter, edit, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      Native(filter, edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

std::pair<std::size_t, std::size_t> Selection(const TEditFilter& filter, HWND edit, std::size_t length) {
  DWORD start = 0, end = 0;
  Native(filter, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::size_t last = std::min<std::size_t>(std::max(start, end), length);
  return {std::min<std::size_t>(std::min(start, end), last), last};
}

int Limit(const TEditFilter& filter, HWND edit) { return static_cast<int>(Native(filter, edit, EM_GETLIMITTEXT, 0, 0)); }

// The edit's whole text becomes what the layer keeps, the caret where it says.
void Put(TEditFilter& filter, HWND edit, const TFittedEdit& fitted, bool undoable) {
  const std::wstring text = ToWide(fitted.Text);
  filter.Busy = true;
  Native(filter, edit, EM_SETSEL, 0, -1);
  Native(filter, edit, EM_REPLACESEL, undoable, reinterpret_cast<LPARAM>(text.c_str()));
  Native(filter, edit, EM_SETSEL, fitted.Caret, fitted.Caret);
  filter.Busy = false;
  filter.Held = text;
}

// A paste or a replacement from another program, fitted whole with the text
// around it before the edit's own limit could cut off what would be kept.
void Replace(TEditFilter& filter, HWND edit, std::wstring_view inserted, bool undoable) {
  const std::wstring all = HeldText(filter, edit);
  const auto [start, end] = Selection(filter, edit, all.size());
  const std::wstring_view whole(all);
  Put(filter, edit, FitEditChange(whole.substr(0, start), inserted, whole.substr(end), Limit(filter, edit)), undoable);
}

// The clipboard's text as it lies there, not copied: only what can be kept
// of it is read further.
void Paste(TEditFilter& filter, HWND edit) {
  if (!OpenClipboard(edit)) return;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT))
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      Replace(filter, edit, std::wstring_view(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t))), true);
      GlobalUnlock(data);
    }
  CloseClipboard();
}

// Whatever changed the text, whichever message did it (a key, an input
// method, WM_UNICHAR, the context menu, a paste the edit makes itself), the
// edit ends up holding what the layer keeps of it.
void Refit(TEditFilter& filter, HWND edit) {
  if (filter.Busy) return;
  const std::wstring all = HeldText(filter, edit);
  if (all == filter.Held) return;
  const std::size_t caret = Selection(filter, edit, all.size()).second;
  const std::wstring_view whole(all);
  const TFittedEdit fitted = FitEditChange(whole.substr(0, caret), {}, whole.substr(caret), Limit(filter, edit));
  if (ToWide(fitted.Text) == all) {
    filter.Held = all;
  } else {
    Put(filter, edit, fitted, false);
  }
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* filter = static_cast<TEditFilter*>(GetPropW(edit, FilterProp));
  switch (message) {
    case WM_KEYDOWN:
      // Shift+Insert pastes in Wine's edit without WM_PASTE: every paste key
      // takes the one way in.
      if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
        SendMessageW(edit, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_PASTE:
      if (!filter->Busy) Paste(*filter, edit);
      return 0;
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      Replace(*filter, edit, text != nullptr ? text : L"", wParam != 0);
      return 0;
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      const TFittedEdit fitted = FitEditChange(text != nullptr ? text : L"", {}, {}, Limit(*filter, edit));
      filter->Held = ToWide(fitted.Text);
      return Native(*filter, edit, message, wParam, reinterpret_cast<LPARAM>(filter->Held.c_str()));
    }
    case WM_NCDESTROY: {
      const WNDPROC original = filter->Original;
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(edit, FilterProp);
      delete filter;
      return CallWindowProcW(original, edit, message, wParam, lParam);
    }
    default: break;
  }
  const LRESULT result = Native(*filter, edit, message, wParam, lParam);
  Refit(*filter, edit);
  return result;
}

}  // namespace

void FilterEdit(HWND edit) {
  auto* filter = new TEditFilter{reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)), {}};
  SetPropW(edit, FilterProp, filter);
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc));
  filter->Held = HeldText(*filter, edit);
}

// The dialog's run --------------------------------------------------------

namespace {

constexpr wchar_t DialogProp[] = L"Vedanor.Dialog";

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

const wchar_t* ClassName(TControlClass controlClass) {
  switch (controlClass) {
    case TControlClass::Button: return L"BUTTON";
    case TControlClass::Edit: return L"EDIT";
    case TControlClass::Static: return L"STATIC";
    case TControlClass::ListBox: return L"LISTBOX";
  }
  return L"STATIC";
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

// The dialog window of the system's dialog manager, with the layer's controls
// made in it as the run asks, in the font the template names.
class TWin32Dialog final : public TNativeDialog {
 public:
  TWin32Dialog(HINSTANCE instance, HWND owner, std::vector<HWND>& modals)
      : Instance(instance), Owner(owner), Modals(modals) {}

  void MakeControl(std::size_t, const TControlInfo& info) override {
    std::uint32_t style = (info.Style | WS_CHILD) & ~std::uint32_t{WS_TABSTOP};
    if (info.TabStop) style |= WS_TABSTOP;
    // An edit takes as many characters as its record holds, whatever its
    // width in today's fonts: without scrolling, a narrow one refuses the
    // fourth digit of a year.
    if (info.Class == TControlClass::Edit) style |= ES_AUTOHSCROLL;
    // The sunken edge the dialog manager gives a template's bordered control.
    DWORD exStyle = WS_EX_NOPARENTNOTIFY;
    if ((style & WS_BORDER) != 0) {
      style &= ~std::uint32_t{WS_BORDER};
      exStyle |= WS_EX_CLIENTEDGE;
    }
    const TPixelRect& at = info.Rect;
    const HWND control = CreateWindowExW(exStyle, ClassName(info.Class), ToWide(info.Text).c_str(), style,
                                         at.Left, at.Top, at.Width, at.Height, Window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(info.Id)), Instance, nullptr);
    Controls.push_back(control);
    if (control == nullptr) return;
    SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(SendMessageW(Window, WM_GETFONT, 0, 0)), FALSE);
    if (info.Class == TControlClass::Edit) {
      SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(info.MaxChars), 0);
      // The narrow margins of the old edits: the year's field is drawn for
      // its four digits and no more.
      SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
      FilterEdit(control);
    }
  }

  // A reader names a control by the text just before it among its siblings,
  // so each naming text goes there; the tab stops keep the template's order.
  void ControlsMade() override {
    const auto& infos = Run->Controls();
    for (std::size_t i = 0; i < infos.size(); ++i) {
      if (infos[i].NamedBy < 0 || Controls[i] == nullptr) continue;
      const HWND text = Controls[static_cast<std::size_t>(infos[i].NamedBy)];
      const HWND before = GetWindow(Controls[i], GW_HWNDPREV);
      if (text == nullptr || before == text) continue;
      SetWindowPos(text, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }

  void SetEditText(std::size_t index, std::string_view win1251) override {
    SetWindowTextW(Controls[index], ToWide(win1251).c_str());
  }

  std::string EditText(std::size_t index, std::size_t maxChars) override {
    return FromWide(FitToEdit(WindowText(Controls[index]), static_cast<int>(maxChars))).value_or(std::string());
  }

  void SetListItems(std::size_t index, std::span<const char* const> items, int selection) override {
    const HWND list = Controls[index];
    // One redraw for the whole list, not one an item.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_INITSTORAGE, items.size(), items.size() * 16 * sizeof(wchar_t));
    for (const char* item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
  }

  int ListSelection(std::size_t index) override {
    const auto selected = SendMessageW(Controls[index], LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
  }

  void Focus(std::size_t index) override {
    SetFocus(Controls[index]);
    FocusGiven = true;
  }

  int FocusedControl() override {
    const auto at = std::find(Controls.begin(), Controls.end(), GetFocus());
    return at == Controls.end() || *at == nullptr ? -1 : static_cast<int>(at - Controls.begin());
  }

  int Wait(TDialogRun& run) override {
    Run = &run;
    const TDialogTemplate& dialogTemplate = run.DialogTemplate();
    const auto [face, points] = DialogFont(dialogTemplate);
    const std::vector<WORD> built = BuildDialogTemplate(dialogTemplate, face, points);
    const HHOOK keys = SetWindowsHookExW(WH_MSGFILTER, &KeyHook, nullptr, GetCurrentThreadId());
    const INT_PTR code = DialogBoxIndirectParamW(Instance, reinterpret_cast<const DLGTEMPLATE*>(built.data()), Owner,
                                                 &DialogProc, reinterpret_cast<LPARAM>(this));
    if (keys != nullptr) UnhookWindowsHookEx(keys);
    return code < 0 ? -1 : static_cast<int>(code);
  }

  void End(int code) override { EndDialog(Window, code); }

 private:
  // Enter and Esc reach the layer's rule before the dialog manager makes its
  // own command of them, whichever control has the focus.
  static LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN &&
        (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE) && message->hwnd != nullptr) {
      const HWND root = GetAncestor(message->hwnd, GA_ROOT);
      if (auto* dialog = static_cast<TWin32Dialog*>(GetPropW(root, DialogProp)); dialog != nullptr) {
        dialog->Run->Key(message->wParam == VK_RETURN ? TDialogKey::Enter : TDialogKey::Escape);
        return TRUE;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<TWin32Dialog*>(GetPropW(window, DialogProp));
    switch (message) {
      case WM_INITDIALOG: {
        dialog = reinterpret_cast<TWin32Dialog*>(lParam);
        dialog->Window = window;
        SetPropW(window, DialogProp, dialog);
        dialog->Modals.push_back(window);
        // The dialog's base units, as the system's conversion has them for its font.
        ::RECT units{0, 0, 4, 8};
        MapDialogRect(window, &units);
        dialog->Run->Open(*dialog, {units.right, units.bottom});
        KeepOnScreen(window);
        return dialog->FocusGiven ? FALSE : TRUE;
      }
      case WM_COMMAND: {
        if (dialog == nullptr) return TRUE;
        // A click, BM_CLICK or a mnemonic on a button, or Ok or Cancel sent
        // by another program: the layer knows which of them end the dialog.
        if (HIWORD(wParam) == BN_CLICKED) dialog->Run->Press(LOWORD(wParam));
        return TRUE;
      }
      case WM_CLOSE:
        // The close box, Alt+F4 and the system menu's Close.
        if (dialog != nullptr) dialog->Run->Key(TDialogKey::CloseBox);
        return TRUE;
      case WM_DESTROY:
        if (dialog != nullptr && !dialog->Modals.empty() && dialog->Modals.back() == window) dialog->Modals.pop_back();
        RemovePropW(window, DialogProp);
        return FALSE;
      default: return FALSE;
    }
  }

  HINSTANCE Instance;
  HWND Owner;
  std::vector<HWND>& Modals;
  HWND Window = nullptr;
  TDialogRun* Run = nullptr;
  std::vector<HWND> Controls;
  bool FocusGiven = false;
};

}  // namespace

int TWin32Screen::RunDialog(TDialog& dialog) {
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(dialog.ResourceId);
  if (dialogTemplate == nullptr) return em_InvalidWindow;
  TWin32Dialog native(State->Instance, static_cast<HWND>(ModalOwner(dialog.Parent)), State->Modals);
  return TDialogRun(dialog, *dialogTemplate).Run(native);
}

}  // namespace ui::win32
