/*
 * Shows a message box by the layer's rules for buttons, labels and keys, and returns the chosen
 * answer. ShowDescribedBox tries OwnBox first, and turns to SystemBox when OwnBox returns -1 and
 * no quit is posted. Each of the two runs its modal loop inside one call, so the box's state sits
 * in a struct on that call's stack. Window procedures find the struct through a window property,
 * and the system box's hooks through the thread's Pending pointer. Either way the window joins the
 * screen's Modals while it is up and leaves it on destruction. Readers' queries to the own box are
 * answered by wrapping the standard accessible object.
 */
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "ui/box_layout.h"
#include "ui/win32/win32_internal.h"
#include "ui/win32/win32_text.h"

#include <oleacc.h>

namespace ui::win32 {

namespace {

// Where Windows' own boxes keep their icon and text: tools and readers look there.
constexpr int IconId = 0x0440;
constexpr int TextId = 0xFFFF;

// Shared by both kinds of box. The clipboard takes movable global memory and becomes its owner
// only when SetClipboardData succeeds.
void CopyBox(HWND box, const std::wstring& text) {
  if (!OpenClipboard(box)) return;
  EmptyClipboard();
  // The block holds the terminating zero too: five characters take (5 + 1) * 2 = 12 bytes, as
  // wchar_t is two bytes on Windows.
  if (const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    if (void* bytes = GlobalLock(data)) {
      std::wmemcpy(static_cast<wchar_t*>(bytes), text.c_str(), text.size() + 1);
      GlobalUnlock(data);
      // After a successful SetClipboardData the system owns the block and it must not be freed
      // here; after a refusal it is still ours.
      if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) GlobalFree(data);
    } else {
      GlobalFree(data);
    }
  }
  CloseClipboard();
}

// The value is used twice: as the icon part of MessageBoxW's style and as the sound MessageBeep
// plays for the program's own box. No icon gives 0.
UINT SystemIcon(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::Hand: return 0x10;
    case TBoxIcon::Question: return 0x20;
    case TBoxIcon::Exclamation: return 0x30;
    case TBoxIcon::Information: return 0x40;
    case TBoxIcon::None: break;
  }
  return 0;
}

// Keeps only what the system's box needs: the Yes/No pair or a plain OK, and the icon the layout
// chose. A Yes/No box with the question icon gives 0x04 | 0x20 = 0x24.
UINT SystemStyle(unsigned style) {
  return ((style & MB_TYPEMASK) == MB_YESNO ? 0x04u : 0x00u) | SystemIcon(BoxLayoutFor(style).Icon);
}

// The system's box ------------------------------------------------------------
// Where the program's own box cannot be made: Windows' box with the layer's
// labels and keys put into it.

struct TSystemBox {
  // Decides the labels, and the answers for Esc and the close box, which SystemBoxProc reads while
  // the box is up.
  TBoxLayout Layout;
  std::wstring Copy;  // the whole box, as Ctrl+C copies it
  HWND Box = nullptr;
  WNDPROC Original = nullptr;
  // The screen's own list, held by reference: the hook adds the box to it and SystemBoxProc takes
  // it out.
  std::vector<HWND>& Modals;
  // The box that was pending on this thread when this one began; SystemBox makes it pending again
  // at the end.
  TSystemBox* Outer;
};

// Hook procedures get no pointer from their installer, so they find their box here. It is kept per
// thread because the hooks are set for the calling thread alone.
thread_local TSystemBox* Pending = nullptr;
constexpr wchar_t SystemBoxProp[] = L"Vedanor.Box";

// The layer's rule over the system's: Esc and the close box answer as the
// style says, where Windows ignores both in a Yes/No box.
LRESULT CALLBACK SystemBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  // The property is in place before this procedure is installed, and it points into SystemBox's
  // frame, which outlives the window because MessageBoxW has not returned yet.
  auto* pending = static_cast<TSystemBox*>(GetPropW(box, SystemBoxProp));
  const WNDPROC original = pending->Original;
  // Without a Cancel button the command is rewritten as a click on the button whose answer the
  // layout gives to Esc, and Windows' own procedure then ends the box with that answer.
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && GetDlgItem(box, IDCANCEL) == nullptr)
    return CallWindowProcW(original, box, message, MAKEWPARAM(pending->Layout.EscapeAnswer, BN_CLICKED), 0);
  // The close box has its own answer in the layout, separate from the one for Esc, and is likewise
  // turned into a button click.
  if (message == WM_CLOSE && GetDlgItem(box, IDCANCEL) == nullptr)
    return CallWindowProcW(original, box, WM_COMMAND, MAKEWPARAM(pending->Layout.AnswerWithoutButton, BN_CLICKED), 0);
  if (message == WM_COPY) {
    CopyBox(box, pending->Copy);
    return 0;
  }
  // The window is going: Windows' procedure goes back in place, the property is removed, and the
  // box leaves Modals only if it is the last entry, so that another window's entry is not popped.
  // The message itself still goes on to the original procedure.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(box, SystemBoxProp);
    if (!pending->Modals.empty() && pending->Modals.back() == box) pending->Modals.pop_back();
  }
  return CallWindowProcW(original, box, message, wParam, lParam);
}

// Puts the mnemonic on the first letter by a leading ampersand, and leaves OK without one. Both
// kinds of box use it, so their buttons answer to the same letters.
std::wstring ButtonLabel(const TBoxButton& button) {
  const std::wstring label = ToWide(button.Label);
  return button.Answer == IDOK ? label : L"&" + label;
}

// The buttons get the program's Russian labels whatever the language of
// Windows, with their mnemonics, before the box first shows.
LRESULT CALLBACK SystemBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  // Activation is the first point where the box and its buttons exist but are not yet seen. The
  // test for an empty Box lets this happen once per box, since a window is activated again each
  // time the user comes back to it.
  if (code == HCBT_ACTIVATE && Pending != nullptr && Pending->Box == nullptr) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    // #32770 is the class of Windows' dialogs, message boxes included; another window activated
    // first is passed over and the hook goes on waiting.
    if (std::wstring_view(className) == L"#32770") {
      TSystemBox& pending = *Pending;
      pending.Box = box;
      // The system's buttons carry the standard ids IDOK, IDYES and so on, and the layout's
      // answers are used as those same ids.
      for (const TBoxButton& button : pending.Layout.Buttons)
        SetDlgItemTextW(box, button.Answer, ButtonLabel(button).c_str());
      // The property must be set before the procedure is replaced, because SystemBoxProc reads it
      // on every message without testing for null.
      SetPropW(box, SystemBoxProp, &pending);
      pending.Original = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SystemBoxProc)));
      pending.Modals.push_back(box);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Ctrl+C (and Ctrl+Insert) in the box's own loop copies the whole box.
LRESULT CALLBACK SystemCopyHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  // MSGF_DIALOGBOX limits this to messages fetched by a dialog's loop, and the window test to this
  // box and its children. A negative GetKeyState means the key is down. Returning TRUE keeps the
  // key from going further.
  if (code == MSGF_DIALOGBOX && Pending != nullptr && Pending->Box != nullptr && message->message == WM_KEYDOWN &&
      (message->wParam == 'C' || message->wParam == VK_INSERT) && GetKeyState(VK_CONTROL) < 0 &&
      (message->hwnd == Pending->Box || IsChild(Pending->Box, message->hwnd))) {
    CopyBox(Pending->Box, Pending->Copy);
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Blocks until the box is answered. Both hooks live just as long as the MessageBoxW call; if one
// could not be set, the box still appears, without what that hook adds.
int SystemBox(HWND owner, const char* text, const char* caption, unsigned style, std::vector<HWND>& modals) {
  TSystemBox pending{BoxLayoutFor(style), ToWide(BoxAsText(caption, text, style, "\r\n")), nullptr, nullptr, modals,
                     Pending};
  // Has to come before the hooks, which do nothing while Pending is null. The previous value was
  // saved in Outer just above, so a box opened from within another one leaves the outer one
  // pending again afterwards.
  Pending = &pending;
  const HHOOK hook = SetWindowsHookExW(WH_CBT, &SystemBoxHook, nullptr, GetCurrentThreadId());
  const HHOOK copyHook = SetWindowsHookExW(WH_MSGFILTER, &SystemCopyHook, nullptr, GetCurrentThreadId());
  // Null text or caption is shown as empty. A box without an owner is made task-modal, which keeps
  // the thread's other windows from input.
  const int answer = MessageBoxW(owner, ToWide(text != nullptr ? text : "").c_str(),
                                 ToWide(caption != nullptr ? caption : "").c_str(),
                                 SystemStyle(style) | (owner == nullptr ? MB_TASKMODAL : 0u));
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  if (copyHook != nullptr) UnhookWindowsHookEx(copyHook);
  Pending = pending.Outer;
  return answer;
}

// What a reader is told -------------------------------------------------------
// The standard object of a window, with the role, name or description the
// program gives it. Windows' accessibility is loaded only when a reader asks.

struct TAccessibility {
  using TCreate = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using TResult = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  using TAlloc = BSTR(WINAPI*)(const OLECHAR*);
  TCreate Create = nullptr;
  TResult Result = nullptr;
  TAlloc Alloc = nullptr;
};

// The lookup runs once, on the first call, and the libraries are not released, so the pointers
// stay good for the run. If a library or function is absent its pointer stays null, and
// AccessibleAnswer tests all three before using them.
const TAccessibility& Accessibility() {
  static const TAccessibility loaded = [] {
    TAccessibility found;
    const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    const HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
    if (oleacc == nullptr || oleaut == nullptr) return found;
    found.Create = reinterpret_cast<TAccessibility::TCreate>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "CreateStdAccessibleObject")));
    found.Result = reinterpret_cast<TAccessibility::TResult>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "LresultFromObject")));
    found.Alloc = reinterpret_cast<TAccessibility::TAlloc>(
        reinterpret_cast<void*>(GetProcAddress(oleaut, "SysAllocString")));
    return found;
  }();
  return loaded;
}

// Wraps the standard object of a window and replaces the role, name and description of the window
// itself; other questions, and those about child elements, go to the standard object. It takes
// over the caller's reference to that object and gives it back when its own count reaches zero.
class TAccessible final : public IAccessible {
 public:
  TAccessible(IAccessible* inner, long role, std::wstring name, std::wstring description)
      : Inner(inner), Role(role), Name(std::move(name)), Description(std::move(description)) {}

  // IUnknown: the standard object's other interfaces (its window, its
  // children's enumeration) stay its own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    // These three must lead back to the wrapper, or a reader asking for IAccessible would get the
    // standard object without the program's words.
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      // A pointer handed out by QueryInterface carries a reference that the receiver releases.
      AddRef();
      return S_OK;
    }
    return Inner->QueryInterface(id, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++Count; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first, because the object, and Count with it, is gone after the delete.
    const ULONG left = --Count;
    if (left == 0) {
      Inner->Release();
      delete this;
    }
    return left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return Inner->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return Inner->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return Inner->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* wrong) override {
    return Inner->Invoke(member, id, locale, flags, params, result, exception, wrong);
  }

  // IAccessible: the object itself as the program says, its children as they are.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // A role of 0 means the program has none to give, so the text control, which passes 0, keeps
    // the role Windows assigns.
    if (!Self(child) || Role == 0) return Inner->get_accRole(child, role);
    role->vt = VT_I4;
    role->lVal = Role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // An empty name likewise leaves the standard one: the box's window passes no name and so keeps
    // the name Windows gives it.
    if (!Self(child) || Name.empty()) return Inner->get_accName(child, name);
    return Give(Name, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!Self(child) || Description.empty()) return Inner->get_accDescription(child, description);
    return Give(Description, description);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return Inner->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return Inner->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return Inner->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return Inner->get_accValue(child, value); }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Inner->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return Inner->get_accHelp(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return Inner->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return Inner->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return Inner->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return Inner->get_accSelection(children); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Inner->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return Inner->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return Inner->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return Inner->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
    return Inner->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return Inner->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return Inner->put_accName(child, name); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return Inner->put_accValue(child, value);
  }

 private:
  // An accessible object numbers its simple children, and CHILDID_SELF, 0, stands for the object
  // itself.
  static bool Self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
  // The reader receives its own copy and frees it. Alloc cannot be null here, since
  // AccessibleAnswer makes no wrapper without it.
  static HRESULT Give(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = Accessibility().Alloc(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  IAccessible* Inner;
  long Role;
  std::wstring Name, Description;
  // Starts at one for the creator, AccessibleAnswer, which releases it once the object has been
  // handed over.
  ULONG Count = 1;
};

// The answer to WM_GETOBJECT for a window's client object, 0 to leave it to Windows.
LRESULT AccessibleAnswer(HWND window, WPARAM wParam, LPARAM lParam, long role, const std::wstring& name,
                         const std::wstring& description) {
  // Only the low 32 bits are compared. OBJID_CLIENT is -4, or 0xFFFFFFFC, and in a 64-bit process
  // it may arrive with its upper half either zeros or ones; a comparison at full width would miss
  // one of the two.
  if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return 0;
  const TAccessibility& calls = Accessibility();
  if (calls.Create == nullptr || calls.Result == nullptr || calls.Alloc == nullptr) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(calls.Create(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
      standard == nullptr)
    return 0;
  // From here the wrapper owns the standard object, so there is no separate release of it below.
  auto* given = new TAccessible(standard, role, name, description);
  const LRESULT answer = calls.Result(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(given));
  // Drops the creator's reference. LresultFromObject keeps the object alive for the reader by
  // references of its own; if it kept none, the wrapper and the standard object are destroyed
  // here.
  given->Release();
  return answer;
}

// The program's own box -------------------------------------------------------
// A dialog of the system's dialog manager made from the layer's box: the
// text in its own lines, never re-wrapped, scrolled where the screen is too
// small; the style's stock icon and sound; the layer's buttons and keys.

constexpr wchar_t BoxProp[] = L"Vedanor.OwnBox";

// Everything one box needs while it is up. It lives on OwnBox's stack during the modal loop; the
// first ten members are filled there, and the rest by BoxProc and MakeBox.
struct TOwnBox {
  TBoxLayout Layout;
  // The text is held in three forms: as drawn, as copied together with the caption, and as read
  // aloud.
  std::wstring Text, Caption, Copy, ReaderName, Description;
  long Role;
  HWND Owner;
  std::vector<HWND>& Modals;
  HINSTANCE Instance;
  HWND Window = nullptr;
  HWND TextControl = nullptr;
  WNDPROC TextOriginal = nullptr;
  ::HFONT Font = nullptr;
  // Size in pixels of the whole unwrapped text, measured in Font. Both painting and the scroll
  // ranges rely on it.
  SIZE Content{};
  // Tells a box that was built and then answered from one given up during WM_INITDIALOG; OwnBox
  // reads it after the loop.
  bool Made = false;
};

// Null for a window that is not such a box, and for a box before WM_INITDIALOG has set the
// property or after WM_DESTROY has removed it.
TOwnBox* BoxOf(HWND window) { return static_cast<TOwnBox*>(GetPropW(window, BoxProp)); }

// The same lines the box measured, drawn from the scrolled place.
constexpr UINT TextFormat = DT_LEFT | DT_TOP | DT_NOPREFIX;

// The function that takes a dpi is looked up by name because older Windows lacks it, and a direct
// import would keep the program from starting there. The fallback gives the metrics at the
// system's dpi.
NONCLIENTMETRICSW MetricsFor(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  using TForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  static const auto forDpi = reinterpret_cast<TForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  if (forDpi == nullptr || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics;
}

int MetricFor(int index, UINT dpi) {
  using TForDpi = int(WINAPI*)(int, UINT);
  static const auto forDpi = reinterpret_cast<TForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
  return forDpi != nullptr ? forDpi(index, dpi) : GetSystemMetrics(index);
}

// DT_CALCRECT draws nothing and grows the rectangle around the text. The font must already be
// selected, and the flags are those TextProc paints with, so the measured and drawn lines agree.
SIZE Measure(::HDC dc, const std::wstring& text) {
  ::RECT rect{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, TextFormat | DT_CALCRECT);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void SetScroll(HWND text, int bar, int content, int page) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range is inclusive, so 500 pixels of text run from 0 to 499. With a page of 200 the bar
  // then stops at 499 - 200 + 1 = 300, where the last pixel is just in view. The position is left
  // at 0, the start.
  info.nMax = std::max(content - 1, 0);
  info.nPage = static_cast<UINT>(std::max(page, 0));
  SetScrollInfo(text, bar, &info, TRUE);
}

int ScrollPos(HWND text, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  return GetScrollInfo(text, bar, &info) ? info.nPos : 0;
}

// Moves one bar by one action and repaints if the place changed. Bars, wheel and keys all come
// through here, so the limits are kept in one spot.
void Scroll(HWND text, int bar, WORD action) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(text, bar, &info)) return;
  TOwnBox* box = BoxOf(GetAncestor(text, GA_PARENT));
  int line = 16;
  if (box != nullptr) {
    const ::HDC dc = GetDC(text);
    const ::HGDIOBJ old = SelectObject(dc, box->Font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    // One step is a line of text downwards, or four average characters across; the 16 pixels above
    // serve only when the box cannot be found.
    line = bar == SB_VERT ? metrics.tmHeight : metrics.tmAveCharWidth * 4;
  }
  int pos = info.nPos;
  const int last = info.nMax - static_cast<int>(info.nPage) + 1;
  switch (action) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    // The position comes from the scroll info because the message itself carries only 16 bits of
    // it.
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = last; break;
    default: return;
  }
  // Where the page is larger than the content, last is negative: content 100 and page 200 give 99
  // - 200 + 1 = -100. Raising it to 0 keeps the clamp's bounds in order and the text at its start.
  pos = std::clamp(pos, 0, std::max(last, 0));
  if (pos == info.nPos) return;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(text, bar, &info, TRUE);
  ::InvalidateRect(text, nullptr, TRUE);
}

// The text draws itself from its scrolled place, in the lines it was measured in.
LRESULT CALLBACK TextProc(HWND text, UINT message, WPARAM wParam, LPARAM lParam) {
  TOwnBox* box = BoxOf(GetAncestor(text, GA_PARENT));
  const WNDPROC original = box != nullptr ? box->TextOriginal : reinterpret_cast<WNDPROC>(DefWindowProcW);
  switch (message) {
    case WM_PAINT: {
      ::PAINTSTRUCT paint{};
      const ::HDC dc = BeginPaint(text, &paint);
      // The dialog is asked for the background as for an ordinary static control, so the text lies
      // on the same colour as the rest of the box.
      const auto brush = reinterpret_cast<HBRUSH>(
          SendMessageW(GetAncestor(text, GA_PARENT), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(text)));
      ::RECT client{};
      GetClientRect(text, &client);
      FillRect(dc, &client, brush != nullptr ? brush : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
      const ::HGDIOBJ old = SelectObject(dc, box->Font);
      SetBkMode(dc, TRANSPARENT);
      ::RECT at{-ScrollPos(text, SB_HORZ), -ScrollPos(text, SB_VERT), 0, 0};
      at.right = at.left + box->Content.cx;
      at.bottom = at.top + box->Content.cy;
      DrawTextW(dc, box->Text.c_str(), static_cast<int>(box->Text.size()), &at, TextFormat);
      SelectObject(dc, old);
      EndPaint(text, &paint);
      return 0;
    }
    case WM_VSCROLL: Scroll(text, SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: Scroll(text, SB_HORZ, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL:
      // The sign alone counts, so each wheel message moves one line however large its delta is.
      Scroll(text, SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
    case WM_GETOBJECT:
      // The control gets a name and description but role 0, and a zero answer falls through to its
      // usual procedure.
      if (box != nullptr)
        if (const LRESULT answer = AccessibleAnswer(text, wParam, lParam, 0, box->ReaderName, box->Description))
          return answer;
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      break;
    default: break;
  }
  return CallWindowProcW(original, text, message, wParam, lParam);
}

// The id travels in the menu parameter, as Windows expects for child windows. Box.Window and
// box.Font must be set before the first call; the control uses the font without owning it.
HWND MakeChild(TOwnBox& box, const wchar_t* className, const wchar_t* text, DWORD style, int id,
               const TPixelRect& at) {
  const HWND child = CreateWindowExW(WS_EX_NOPARENTNOTIFY, className, text, WS_CHILD | WS_VISIBLE | style, at.Left,
                                     at.Top, at.Width, at.Height, box.Window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), box.Instance, nullptr);
  if (child != nullptr) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(box.Font), FALSE);
  return child;
}

// These are names of the system's shared icons, loaded without an instance and not to be
// destroyed. Null means the box has no icon.
LPCWSTR StockIcon(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::Hand: return IDI_HAND;
    case TBoxIcon::Question: return IDI_QUESTION;
    case TBoxIcon::Exclamation: return IDI_EXCLAMATION;
    case TBoxIcon::Information: return IDI_ASTERISK;
    case TBoxIcon::None: break;
  }
  return nullptr;
}

// Makes the controls where the layer places them, sizes the box and puts it
// over its owner inside the screen's free area. False when a part is missing.
bool MakeBox(TOwnBox& box) {
  const HWND window = box.Window;
  // The owner's dpi is taken, so that the box matches the window it belongs to.
  const UINT dpi = DpiOf(box.Owner != nullptr ? box.Owner : window);
  NONCLIENTMETRICSW metrics = MetricsFor(dpi);
  if (!HasCyrillicFace(metrics.lfMessageFont.lfFaceName))
    std::wmemcpy(metrics.lfMessageFont.lfFaceName, L"MS Shell Dlg", sizeof "MS Shell Dlg");
  box.Font = CreateFontIndirectW(&metrics.lfMessageFont);
  if (box.Font == nullptr) return false;

  const ::HDC dc = GetDC(window);
  ::HGDIOBJ old = SelectObject(dc, box.Font);
  box.Content = Measure(dc, box.Text);
  TEXTMETRICW text{};
  GetTextMetricsW(dc, &text);
  // All buttons share one width, that of the widest label plus padding, but at least 75 design
  // pixels. At 96 dpi a label of 70 gives 70 + 16 = 86.
  int buttonWidth = Scaled(75, dpi);
  for (const TBoxButton& button : box.Layout.Buttons)
    buttonWidth = std::max<int>(buttonWidth, Measure(dc, ToWide(button.Label)).cx + Scaled(16, dpi));
  const ::HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
  // If the caption font could not be made, the text font stays selected and the caption is
  // measured in that.
  if (captionFont != nullptr) SelectObject(dc, captionFont);
  // The caption between the frame's edges and its close box.
  const int captionWidth = Measure(dc, box.Caption).cx + 2 * MetricFor(SM_CXSIZE, dpi) + Scaled(8, dpi);
  // The old font goes back first, because a font still selected in a device context must not be
  // deleted.
  SelectObject(dc, old);
  if (captionFont != nullptr) DeleteObject(captionFont);
  ReleaseDC(window, dc);

  const LPCWSTR stock = StockIcon(box.Layout.Icon);
  const ::HICON icon = stock != nullptr ? LoadIconW(nullptr, stock) : nullptr;

  // The client area the screen leaves inside the box's frame.
  ::RECT frame{0, 0, 0, 0};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  // Grown from an empty rectangle, the result is the frame alone: edges of -8, -31, 8 and 8 give a
  // frame 16 wide and 39 high.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  ::RECT over{};
  if (box.Owner != nullptr) GetWindowRect(box.Owner, &over);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const HMONITOR screen = MonitorFromRect(&over, box.Owner != nullptr ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoW(screen, &monitor)) return false;
  const ::RECT& work = monitor.rcWork;
  // Without an owner the primary screen's free area takes its place, so the box is centred there.
  if (box.Owner == nullptr) over = work;

  // Works on client sizes, so the frame is taken off the free area. A missing icon counts as width
  // 0. Button height follows the font: at 96 dpi a text height of 20 gives max(23, 20 + 8) = 28.
  const TBoxPlaces places = PlaceBox({static_cast<int>(box.Content.cx), static_cast<int>(box.Content.cy),
                                      icon != nullptr ? MetricFor(SM_CXICON, dpi) : 0, buttonWidth,
                                      std::max(Scaled(23, dpi), static_cast<int>(text.tmHeight) + Scaled(8, dpi)),
                                      static_cast<int>(box.Layout.Buttons.size()), captionWidth, Scaled(BoxMargin, dpi),
                                      Scaled(BoxGap, dpi), MetricFor(SM_CXVSCROLL, dpi),
                                      static_cast<int>(work.right - work.left) - frameWidth,
                                      static_cast<int>(work.bottom - work.top) - frameHeight});

  if (places.IconShown) {
    const HWND shown = MakeChild(box, L"STATIC", nullptr, SS_ICON, IconId, places.Icon);
    if (shown == nullptr) return false;
    SendMessageW(shown, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // A static icon control resizes itself to the icon it is given, so its place is set again
    // after STM_SETICON.
    SetWindowPos(shown, nullptr, places.Icon.Left, places.Icon.Top, places.Icon.Width, places.Icon.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The bars exist only where the text does not fit. ScrollKey later reads these same style bits
  // to tell which keys may scroll.
  const DWORD scrolls = (places.ScrollsDown ? WS_VSCROLL : 0u) | (places.ScrollsAcross ? WS_HSCROLL : 0u);
  box.TextControl = MakeChild(box, L"STATIC", box.Text.c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX | scrolls, TextId,
                              places.Text);
  if (box.TextControl == nullptr) return false;
  // From here the control paints through TextProc, which finds the box by the parent's property;
  // BoxProc has set that before calling MakeBox.
  box.TextOriginal = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box.TextControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextProc)));
  ::RECT textClient{};
  // The client area already excludes the bars, so its size is the true page for scrolling.
  GetClientRect(box.TextControl, &textClient);
  if (places.ScrollsDown) SetScroll(box.TextControl, SB_VERT, box.Content.cy, textClient.bottom);
  if (places.ScrollsAcross) SetScroll(box.TextControl, SB_HORZ, box.Content.cx, textClient.right);

  for (std::size_t i = 0; i < box.Layout.Buttons.size(); ++i) {
    const TBoxButton& button = box.Layout.Buttons[i];
    const bool isDefault = button.Answer == box.Layout.DefaultAnswer;
    // The button's id is its answer, which lets BoxProc end the dialog with the command's id
    // directly. Only the first button opens a group, so the arrow keys move among the buttons.
    const HWND made = MakeChild(box, L"BUTTON", ButtonLabel(button).c_str(),
                                WS_TABSTOP | (i == 0 ? WS_GROUP : 0u) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                button.Answer, places.Buttons[i]);
    if (made == nullptr) return false;
    if (isDefault) {
      // Tells the dialog manager which button Enter presses when the focus is not on a button.
      SendMessageW(window, DM_SETDEFID, static_cast<WPARAM>(button.Answer), 0);
      // Goes with the FALSE that BoxProc returns from WM_INITDIALOG; with TRUE the dialog manager
      // would choose the focus itself.
      SetFocus(made);
    }
  }

  // Over the owner's middle, inside the free area of its screen.
  const int width = places.Width + frameWidth, height = places.Height + frameHeight;
  const TPixelRect centred =
      CentredOn(width, height, {over.left, over.top, over.right - over.left, over.bottom - over.top});
  // An owner near the screen's edge would push the centred box partly off it, so the frame is
  // brought back into the free area.
  const ::RECT kept = KeptInside({centred.Left, centred.Top, centred.Left + width, centred.Top + height}, work);
  SetWindowPos(window, nullptr, kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(window, box.Caption.c_str());
  return true;
}

// True means the key was used. Where the text has no bar in that direction the key is left to the
// dialog manager, so the arrows still move between the buttons of an ordinary box.
bool ScrollKey(TOwnBox& box, WPARAM key) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(box.TextControl, GWL_STYLE));
  const bool down = (style & WS_VSCROLL) != 0, across = (style & WS_HSCROLL) != 0;
  switch (key) {
    case VK_UP: return down && (Scroll(box.TextControl, SB_VERT, SB_LINEUP), true);
    case VK_DOWN: return down && (Scroll(box.TextControl, SB_VERT, SB_LINEDOWN), true);
    case VK_PRIOR: return down && (Scroll(box.TextControl, SB_VERT, SB_PAGEUP), true);
    case VK_NEXT: return down && (Scroll(box.TextControl, SB_VERT, SB_PAGEDOWN), true);
    case VK_HOME: return down && (Scroll(box.TextControl, SB_VERT, SB_TOP), true);
    case VK_END: return down && (Scroll(box.TextControl, SB_VERT, SB_BOTTOM), true);
    case VK_LEFT: return across && (Scroll(box.TextControl, SB_HORZ, SB_LINEUP), true);
    case VK_RIGHT: return across && (Scroll(box.TextControl, SB_HORZ, SB_LINEDOWN), true);
    default: return false;
  }
}

// Ctrl+C and Ctrl+Insert copy the whole box, and the keys scroll a text too
// large for the screen, wherever the focus is in the box.
LRESULT CALLBACK BoxKeys(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  // The box is found from the message's own window, so with one box over another the keys go to
  // the box that received them. Dialogs without the property are left alone.
  if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN && message->hwnd != nullptr)
    if (TOwnBox* box = BoxOf(GetAncestor(message->hwnd, GA_ROOT)); box != nullptr) {
      if ((message->wParam == 'C' || message->wParam == VK_INSERT) && GetKeyState(VK_CONTROL) < 0) {
        CopyBox(box->Window, box->Copy);
        return TRUE;
      }
      // Combinations with Ctrl or Alt do not scroll; they go on to whoever else handles them.
      if (GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && ScrollKey(*box, message->wParam)) return TRUE;
    }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool IsButton(const TOwnBox& box, int id) {
  return std::any_of(box.Layout.Buttons.begin(), box.Layout.Buttons.end(),
                     [id](const TBoxButton& button) { return button.Answer == id; });
}

INT_PTR CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TOwnBox* box = BoxOf(window);
  switch (message) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<TOwnBox*>(lParam);
      box->Window = window;
      // The window, property and Modals entry are set before MakeBox, which needs the first for
      // its controls and the second for the text's procedure.
      SetPropW(window, BoxProp, box);
      box->Modals.push_back(window);
      box->Made = MakeBox(*box);
      if (!box->Made) {
        // Ending the dialog here closes it before it is shown. WM_DESTROY still follows and takes
        // it out of Modals.
        EndDialog(window, -1);
        return FALSE;
      }
      MessageBeep(SystemIcon(box->Layout.Icon));
      return FALSE;  // the focus is on the default button
    }
    case WM_COMMAND: {
      // Clicks carry BN_CLICKED, which is 0, and so do the commands the dialog manager sends for
      // Esc and Enter; other notifications from the controls are dropped.
      if (box == nullptr || HIWORD(wParam) != BN_CLICKED) return TRUE;
      const int id = LOWORD(wParam);
      // Esc (the dialog manager's Cancel) and Enter away from the buttons (its
      // Ok) answer by the layer's rule where the box has no such button.
      if (IsButton(*box, id))
        EndDialog(window, id);
      else if (id == IDCANCEL)
        EndDialog(window, box->Layout.EscapeAnswer);
      else if (id == IDOK)
        EndDialog(window, box->Layout.DefaultAnswer);
      return TRUE;
    }
    // Uses AnswerWithoutButton, which the layout keeps apart from the answer for Esc.
    case WM_CLOSE:
      // The close box, Alt+F4 and the system menu's Close.
      if (box != nullptr) EndDialog(window, box->Layout.AnswerWithoutButton);
      return TRUE;
    case WM_COPY:
      if (box != nullptr) CopyBox(window, box->Copy);
      return TRUE;
    case WM_GETOBJECT:
      if (box != nullptr)
        if (const LRESULT answer = AccessibleAnswer(window, wParam, lParam, box->Role, {}, box->Description)) {
          // A dialog procedure's return value only says whether the message was handled; the
          // result itself has to be stored in the window and TRUE returned.
          SetWindowLongPtrW(window, DWLP_MSGRESULT, answer);
          return TRUE;
        }
      return FALSE;
    case WM_DESTROY:
      if (box != nullptr) {
        // Only the last entry is removed, and only if it is this window, which keeps the
        // innermost-last order of the list intact.
        if (!box->Modals.empty() && box->Modals.back() == window) box->Modals.pop_back();
        RemovePropW(window, BoxProp);
      }
      return FALSE;
    default: return FALSE;
  }
}

// The thread's windows a box without an owner keeps from input while it is
// up, as Windows' task-modal box does.
std::vector<HWND> DisableThreadWindows() {
  std::vector<HWND> disabled;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        // Windows already disabled are left out of the list, so that enabling the list again does
        // not wake one that was disabled for another reason.
        if (IsWindowEnabled(window) && IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabled));
  // Done after the enumeration has finished, from the collected list.
  for (const HWND window : disabled) EnableWindow(window, FALSE);
  return disabled;
}

// The answer, 0 when the box could not be shown, -1 when it could not be made.
int OwnBox(HINSTANCE instance, HWND owner, const char* text, const char* caption, unsigned style,
           const char* description, std::vector<HWND>& modals) {
  const TBoxLayout layout = BoxLayoutFor(style);
  // The members after Instance keep their defaults until the dialog is made. An alert style is
  // announced to readers as an alert, any other as a dialog.
  TOwnBox box{layout,
              ToWide(text != nullptr ? text : ""),
              ToWide(caption != nullptr ? caption : ""),
              ToWide(BoxAsText(caption, text, style, "\r\n")),
              ToWide(ReaderText(text)),
              description != nullptr ? ToWide(description) : std::wstring(),
              layout.IsAlert() ? ROLE_SYSTEM_ALERT : ROLE_SYSTEM_DIALOG,
              owner,
              modals,
              instance};
  // A template of no controls, placed and sized once its text is measured.
  alignas(DWORD) WORD dialog[16] = {};
  // The header fills 18 bytes, nine of the sixteen words. The zero words after it read as no menu,
  // the standard dialog class and an empty title, and the control count in the header stays 0.
  auto* head = reinterpret_cast<DLGTEMPLATE*>(dialog);
  head->style = DS_MODALFRAME | DS_NOIDLEMSG | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // With no owner to stay above, the box is made topmost instead.
  head->dwExtendedStyle = WS_EX_DLGMODALFRAME | (owner == nullptr ? WS_EX_TOPMOST : 0u);
  // Must run before the dialog exists, or the box would be found among the thread's windows and
  // disabled too. With an owner, the dialog manager disables that window itself.
  const std::vector<HWND> disabled = owner == nullptr ? DisableThreadWindows() : std::vector<HWND>();
  const HHOOK keys = SetWindowsHookExW(WH_MSGFILTER, &BoxKeys, nullptr, GetCurrentThreadId());
  // Returns when EndDialog has closed the box; the struct passed here is used by the window until
  // then.
  const INT_PTR answer = DialogBoxIndirectParamW(instance, head, owner, &BoxProc, reinterpret_cast<LPARAM>(&box));
  if (keys != nullptr) UnhookWindowsHookEx(keys);
  for (const HWND window : disabled) EnableWindow(window, TRUE);
  // The controls drew with this font until the dialog was destroyed, so it can go only now.
  if (box.Font != nullptr) DeleteObject(box.Font);
  // No window, or one whose parts could not all be made, gives -1, which sends the caller on to
  // the system's box. A negative result from a finished box becomes 0 instead, so no second box
  // follows.
  if (box.Window == nullptr || !box.Made) return -1;
  return answer < 0 ? 0 : static_cast<int>(answer);
}

}  // namespace

// The same box with no description, so readers get the standard one.
int TWin32Screen::ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  return ShowDescribedBox(owner, text, caption, style, nullptr);
}

int TWin32Screen::ShowDescribedBox(TWindow* owner, const char* text, const char* caption, unsigned style,
                                   const char* description) {
  const HWND ownerWindow = owner != nullptr ? static_cast<HWND>(ModalOwner(owner)) : nullptr;
  int answer = OwnBox(State->Instance, ownerWindow, text, caption, style, description, State->Modals);
  // The fallback is skipped once a quit is posted, since the program is ending. The system's box
  // has no place for the description, so it is not passed on.
  if (answer < 0 && !QuitPosted()) answer = SystemBox(ownerWindow, text, caption, style, State->Modals);
  // A box the program's end took away had no button pressed; one that could
  // not be shown at all answers 0.
  if (QuitPosted()) return BoxLayoutFor(style).AnswerWithoutButton;
  return std::max(answer, 0);
}

}  // namespace ui::win32
