#include <string>

#include "ui/box_layout.h"
#include "ui/win32/win32_internal.h"
#include "ui/win32/win32_text.h"

namespace ui::win32 {

namespace {

// The box being opened by this thread, taken by the hook as it activates.
struct TPendingBox {
  TBoxLayout Layout;
  std::wstring Copy;  // the whole box, as Ctrl+C copies it
  HWND Box = nullptr;
  WNDPROC Original = nullptr;
  std::vector<HWND>& Modals;
  TPendingBox* Outer;
};

thread_local TPendingBox* Pending = nullptr;
constexpr wchar_t BoxProp[] = L"Vedanor.Box";

void CopyBox(HWND box, const std::wstring& text) {
  if (!OpenClipboard(box)) return;
  EmptyClipboard();
  if (const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    if (void* bytes = GlobalLock(data)) {
      std::wmemcpy(static_cast<wchar_t*>(bytes), text.c_str(), text.size() + 1);
      GlobalUnlock(data);
      if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) GlobalFree(data);
    } else {
      GlobalFree(data);
    }
  }
  CloseClipboard();
}


// The layer's rule over the system's: Esc and the close box answer as the
// style says, where Windows ignores both in a Yes/No box.
LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* pending = static_cast<TPendingBox*>(GetPropW(box, BoxProp));
  const WNDPROC original = pending->Original;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && GetDlgItem(box, IDCANCEL) == nullptr)
    return CallWindowProcW(original, box, message, MAKEWPARAM(pending->Layout.EscapeAnswer, BN_CLICKED), 0);
  if (message == WM_CLOSE && GetDlgItem(box, IDCANCEL) == nullptr)
    return CallWindowProcW(original, box, WM_COMMAND, MAKEWPARAM(pending->Layout.AnswerWithoutButton, BN_CLICKED), 0);
  if (message == WM_COPY) {
    CopyBox(box, pending->Copy);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(box, BoxProp);
    if (!pending->Modals.empty() && pending->Modals.back() == box) pending->Modals.pop_back();
  }
  return CallWindowProcW(original, box, message, wParam, lParam);
}

// The buttons get the program's Russian labels whatever the language of
// Windows, with their mnemonics, before the box first shows.
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && Pending != nullptr && Pending->Box == nullptr) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (std::wstring_view(className) == L"#32770") {
      TPendingBox& pending = *Pending;
      pending.Box = box;
      for (const TBoxButton& button : pending.Layout.Buttons) {
        const std::wstring label = ToWide(button.Label);
        const std::wstring shown = button.Answer == IDOK ? label : L"&" + label;
        SetDlgItemTextW(box, button.Answer, shown.c_str());
      }
      SetPropW(box, BoxProp, &pending);
      pending.Original = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProc)));
      pending.Modals.push_back(box);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Ctrl+C (and Ctrl+Insert) in the box's own loop copies the whole box.
LRESULT CALLBACK CopyHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && Pending != nullptr && Pending->Box != nullptr && message->message == WM_KEYDOWN &&
      (message->wParam == 'C' || message->wParam == VK_INSERT) && GetKeyState(VK_CONTROL) < 0 &&
      (message->hwnd == Pending->Box || IsChild(Pending->Box, message->hwnd))) {
    CopyBox(Pending->Box, Pending->Copy);
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

UINT SystemStyle(unsigned style) {
  UINT system = (style & MB_TYPEMASK) == MB_YESNO ? 0x04u : 0x00u;
  switch (BoxLayoutFor(style).Icon) {
    case TBoxIcon::Hand: system |= 0x10; break;
    case TBoxIcon::Question: system |= 0x20; break;
    case TBoxIcon::Exclamation: system |= 0x30; break;
    case TBoxIcon::Information: system |= 0x40; break;
    case TBoxIcon::None: break;
  }
  return system;
}

}  // namespace

int TWin32Screen::ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  TPendingBox pending{BoxLayoutFor(style), ToWide(BoxAsText(caption, text, style, "\r\n")), nullptr, nullptr,
                      State->Modals, Pending};
  Pending = &pending;
  const HHOOK hook = SetWindowsHookExW(WH_CBT, &BoxHook, nullptr, GetCurrentThreadId());
  const HHOOK copyHook = SetWindowsHookExW(WH_MSGFILTER, &CopyHook, nullptr, GetCurrentThreadId());
  const HWND ownerWindow = owner != nullptr ? static_cast<HWND>(ModalOwner(owner)) : nullptr;
  const int answer = MessageBoxW(ownerWindow, ToWide(text != nullptr ? text : "").c_str(),
                                 ToWide(caption != nullptr ? caption : "").c_str(),
                                 SystemStyle(style) | (ownerWindow == nullptr ? MB_TASKMODAL : 0u));
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  if (copyHook != nullptr) UnhookWindowsHookEx(copyHook);
  Pending = pending.Outer;
  // A box the program's end took away had no button pressed; one that could
  // not be shown at all answers 0.
  if (QuitPosted()) return pending.Layout.AnswerWithoutButton;
  return answer;
}

}  // namespace ui::win32
