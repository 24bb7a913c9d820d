#include "ui/objects.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/collection.h"
#include "ui/screen.h"

namespace ui {

TApplication* Application = nullptr;

namespace {

// The box that tells an error code. Not snprintf: printf's machinery would
// be a twentieth of the web edition's program for this one number.
std::string ErrorCodeText(int code, const char* after) {
  char digits[12];
  char* end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  return "Error code = " + std::string(digits, end) + after;
}

}  // namespace

// Window --------------------------------------------------------------------

TWindow::TWindow(TWindow* parent, const char* title) : Parent(parent) {
  if (title != nullptr) Attr.Title = title;
}

void TWindow::GetWindowClass(WNDCLASS& windowClass) {
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hIcon = IDI_APPLICATION;
  windowClass.hCursor = IDC_ARROW;
  windowClass.hbrBackground = COLOR_WINDOW + 1;
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = "TWindow";
}

bool TWindow::CanClose() { return true; }

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

bool TWindow::DispatchCommand(int) { return false; }

// The old platform needed no such checks: a disabled window got no input at
// all. The toolkit blocks only mouse and keyboard, and a menu item's action
// still comes through the accessibility bus, so the window refuses it here.
// The platform's error box has no owner; the running command keeps others
// out while it is up.
bool TWindow::TakesInput() const { return IsWindowEnabled() && !RunningCommand && !QuitPosted(); }

namespace {

struct TRunning {
  explicit TRunning(bool& running) : Running(running) { Running = true; }
  ~TRunning() { Running = false; }
  TRunning(const TRunning&) = delete;
  TRunning& operator=(const TRunning&) = delete;
  bool& Running;
};

}  // namespace

void TWindow::Command(int menuId) {
  if (!TakesInput()) return;
  const TRunning running(RunningCommand);
  if (DispatchCommand(cm_First + menuId)) return;
  if (menuId == cm_Exit && Application != nullptr && Application->MainWindow.get() == this) Close();
}

void TWindow::CloseWindow() {
  if (!TakesInput()) return;
  const TRunning running(RunningCommand);
  Close();
}

void TWindow::Close() {
  const bool isMain = Application != nullptr && Application->MainWindow.get() == this;
  if (!(isMain ? Application->CanClose() : CanClose())) return;
  Screen().DestroyWindow(*this);
  if (isMain) PostQuitMessage(0);
}

// Disables the owner for as long as a modal dialog or box of its own is up;
// modals nest, so the window is enabled again only when the last one ends.
class TModalOwner {
 public:
  explicit TModalOwner(TWindow* owner) : Owner(owner) {
    if (Owner != nullptr && Owner->ModalsOver++ == 0) Screen().EnableWindow(*Owner, false);
  }
  ~TModalOwner() {
    if (Owner != nullptr && --Owner->ModalsOver == 0) Screen().EnableWindow(*Owner, true);
  }
  TModalOwner(const TModalOwner&) = delete;
  TModalOwner& operator=(const TModalOwner&) = delete;

 private:
  TWindow* Owner;
};

// Controls ------------------------------------------------------------------

TControl::TControl(TDialog* parent, int resourceId) : Id(resourceId) {
  parent->Children.emplace_back(this);
}

TEdit::TEdit(TDialog* parent, int resourceId, int textLen) : TControl(parent, resourceId), TextLen(textLen) {}

void TEdit::SetText(std::string_view text) {
  text = text.substr(0, std::min({text.size(), MaxChars(), text.find('\0')}));
  Text.assign(text);
}

std::size_t TEdit::Transfer(void* data, TTransferDirection direction) {
  const auto width = static_cast<std::size_t>(TextLen);
  auto* field = static_cast<char*>(data);
  if (direction == TTransferDirection::SetData) {
    SetText(std::string_view(field, strnlen(field, width)));
  } else {
    std::memset(field, 0, width);
    std::memcpy(field, Text.data(), std::min(Text.size(), width - 1));
  }
  return width;
}

TListBox::TListBox(TDialog* parent, int resourceId) : TControl(parent, resourceId) {}

std::size_t TListBox::Transfer(void* data, TTransferDirection direction) {
  auto* record = static_cast<unsigned char*>(data);
  // The pointer, then the selection right after it, whatever a pointer's width.
  constexpr std::size_t at = offsetof(TListBoxData, Selection);
  // NOLINTNEXTLINE(bugprone-sizeof-expression): the record holds the pointer itself
  static_assert(at == offsetof(TListBoxData, Strings) + sizeof(TListBoxData::Strings));
  constexpr std::size_t width = TransferWidth;
  if (direction == TTransferDirection::SetData) {
    TStrCollection* strings = nullptr;
    std::int16_t selection = -1;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the record holds the pointer itself
    std::memcpy(&strings, record + offsetof(TListBoxData, Strings), sizeof strings);
    std::memcpy(&selection, record + at, sizeof selection);
    Items.clear();
    if (strings != nullptr)
      for (int i = 0; i < strings->Count(); ++i) Items.push_back(strings->At(i));
    Selection = selection >= 0 && selection < static_cast<int>(Items.size()) ? selection : -1;
  } else {
    const auto selection = static_cast<std::int16_t>(Selection);
    std::memcpy(record + at, &selection, sizeof selection);
  }
  return width;
}

// Dialog --------------------------------------------------------------------

TDialog::TDialog(TWindow* parent, int resourceId) : TWindow(parent, nullptr), ResourceId(resourceId) {}

int TDialog::Execute() {
  TModalOwner modal(Parent);
  return Screen().RunDialog(*this);
}

void TDialog::SetupWindow() { TransferData(TTransferDirection::SetData); }

void TDialog::TransferData(TTransferDirection direction) {
  if (TransferBuffer == nullptr) return;
  auto* position = static_cast<unsigned char*>(TransferBuffer);
  for (const auto& control : Children) position += control->Transfer(position, direction);
}

int TDialog::ButtonPressed(int id) {
  if (id == IDOK) {
    if (!CanClose()) return 0;
    TransferData(TTransferDirection::GetData);
    return IDOK;
  }
  return id == IDCANCEL ? IDCANCEL : 0;
}

TControl* TDialog::FindControl(int id) const {
  for (const auto& control : Children)
    if (control->Id == id) return control.get();
  return nullptr;
}

// Application ---------------------------------------------------------------

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

void TApplication::InitMainWindow() { MainWindow = std::make_unique<TWindow>(nullptr, Name.c_str()); }

void TApplication::Init(const char* name) {
  Name = name;
  InitMainWindow();
  if (MainWindow == nullptr || !Screen().CreateMainWindow(*MainWindow)) {
    Status = em_InvalidMainWindow;
    MainWindow.reset();
  }
}

int TApplication::Run() {
  if (MainWindow == nullptr) {
    Screen().ShowMessageBox(nullptr, ErrorCodeText(Status, ".").c_str(), "Application Error", MB_OK | MB_ICONHAND);
    return Status;
  }
  Status = Screen().RunMessageLoop();
  return Status;
}

void TApplication::Done() { MainWindow.reset(); }

bool TApplication::CanClose() { return MainWindow == nullptr || MainWindow->CanClose(); }

int TApplication::ExecDialog(TDialog* dialog) {
  const std::unique_ptr<TDialog> owned(dialog);
  if (QuitMessagePosted) return IDCANCEL;
  const int result = owned ? owned->Execute() : em_InvalidWindow;
  if (result >= 0) return result;
  if (QuitMessagePosted) return IDCANCEL;  // nobody is left to ask
  const std::string text = ErrorCodeText(result, ". Continue?");
  // A quit that ends the box ends the program with its own code, not the error's.
  if (Screen().ShowMessageBox(nullptr, text.c_str(), "Application Error", MB_YESNO | MB_ICONHAND) == IDNO &&
      !QuitMessagePosted)
    Screen().EndProgram(result);
  return IDCANCEL;
}

// Operations ----------------------------------------------------------------

int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  if (QuitPosted()) return 0;
  TModalOwner modal(owner);
  return Screen().ShowMessageBox(owner, text, caption, style);
}

int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned style, const char* description) {
  if (QuitPosted()) return 0;
  TModalOwner modal(owner);
  return Screen().ShowDescribedBox(owner, text, caption, style, description);
}

void InvalidateRect(TWindow* window, const RECT*, bool erase) {
  if (window != nullptr) Screen().Invalidate(*window, erase);
}

void PostQuitMessage(int exitCode) {
  if (Application != nullptr) Application->QuitMessagePosted = true;
  Screen().PostQuit(exitCode);
}

bool QuitPosted() { return Application != nullptr && Application->QuitMessagePosted; }

// Screen --------------------------------------------------------------------

namespace {
TScreen* CurrentScreen = nullptr;
}

TScreen& Screen() {
  if (CurrentScreen == nullptr) {
    std::fputs("vedanor: no screen to show windows on\n", stderr);
    std::abort();
  }
  return *CurrentScreen;
}

void SetScreen(TScreen* screen) { CurrentScreen = screen; }

}  // namespace ui
