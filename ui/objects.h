#pragma once
// The application, window, dialog and control objects the program is written
// against. They hold what the program sees; the screen behind them (see
// screen.h) makes them real or, in tests, plays them from a script.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/gdi.h"
#include "ui/windows.h"

namespace ui {

class TApplication;
class TDialog;
class TStrCollection;

// The one application object of the task, as the platform keeps it.
extern TApplication* Application;

constexpr int CW_USEDEFAULT = -32768;

struct TWindowAttr {
  std::string Title;  // the platform keeps its own copy
  std::uint32_t Style = WS_OVERLAPPEDWINDOW;
  std::uint32_t ExStyle = 0;
  int X = CW_USEDEFAULT, Y = 0, W = CW_USEDEFAULT, H = 0;  // the outer frame
  int Menu = 0;                                            // menu resource id, 0 for none
};

class TWindow {
 public:
  TWindow(TWindow* parent, const char* title);
  virtual ~TWindow() = default;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  virtual void GetWindowClass(WNDCLASS& windowClass);
  virtual bool CanClose();
  virtual void Paint(HDC dc, PAINTSTRUCT& paintInfo);

  // A menu choice. The window's own table comes first; cm_Exit falls to the
  // platform's exit handling, any other id is ignored. Nothing happens while
  // the window is disabled, while another command runs or once the quit
  // message is posted, whatever path the choice came by.
  void Command(int menuId);
  // The close box, the system menu's Close and Alt+F4; ignored when a
  // command would be.
  void CloseWindow();

  // A window is disabled while a modal dialog or box it owns is up, as the
  // platform disabled the owner of every modal.
  bool IsWindowEnabled() const { return ModalsOver == 0; }
  bool IsRunningCommand() const { return RunningCommand; }
  // Whether a command or a close may start now.
  bool TakesInput() const;

  TWindow* Parent;
  TWindowAttr Attr;

 protected:
  // Looks the command (cm_First + id) up in the window's table.
  virtual bool DispatchCommand(int command);

 private:
  void Close();
  friend class TModalOwner;
  int ModalsOver = 0;
  bool RunningCommand = false;
};

// A table of command handlers, keyed cm_First + menu id.
template <class TOwner>
struct TCommandEntry {
  int Command;
  void (TOwner::*Handler)();
};

template <class TOwner>
bool DispatchThrough(TOwner& window, std::span<const TCommandEntry<TOwner>> table, int command) {
  for (const auto& entry : table)
    if (entry.Command == command) {
      (window.*entry.Handler)();
      return true;
    }
  return false;
}

enum class TTransferDirection { GetData, SetData };

// A control registers itself with its dialog as it is made: `new TEdit(this,
// ...)` in a dialog's constructor hands the new object to the dialog, which
// owns it from then on and frees it with itself. Transfer follows that order.
class TControl {
 public:
  TControl(TDialog* parent, int resourceId);
  virtual ~TControl() = default;
  // Copies the control's share of the record in or out; returns its width.
  virtual std::size_t Transfer(void* data, TTransferDirection direction) = 0;
  int Id;
};

// An edit of TextLen bytes: a zero-terminated text of TextLen - 1 characters at most.
class TEdit : public TControl {
 public:
  TEdit(TDialog* parent, int resourceId, int textLen);
  std::size_t Transfer(void* data, TTransferDirection direction) override;
  // What the control holds, in Windows-1251, cut to its limit.
  void SetText(std::string_view text);
  // The limit: the field's width less its zero.
  std::size_t MaxChars() const { return TextLen > 1 ? static_cast<std::size_t>(TextLen - 1) : 0; }
  const std::string& GetText() const { return Text; }
  int TextLen;

 private:
  std::string Text;
};

// The record a single-selection list box transfers: the collection, then the index.
struct TListBoxData {
  TStrCollection* Strings;
  std::int16_t Selection;
};

class TListBox : public TControl {
 public:
  // The bytes of the record it transfers: the collection and the index, no padding after.
  static constexpr std::size_t TransferWidth = offsetof(TListBoxData, Selection) + sizeof(TListBoxData::Selection);

  TListBox(TDialog* parent, int resourceId);
  std::size_t Transfer(void* data, TTransferDirection direction) override;
  std::vector<const char*> Items;
  int Selection = -1;  // -1 for none
};

class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, int resourceId);

  // Runs the dialog modally; the end code, or a negative status on failure.
  int Execute();
  // Before the dialog shows: the record goes into the controls.
  virtual void SetupWindow();
  // A button or key with this id; the end code, or 0 to stay open.
  // IDOK transfers the controls into the record, IDCANCEL does not.
  virtual int ButtonPressed(int id);
  void TransferData(TTransferDirection direction);

  const std::vector<std::unique_ptr<TControl>>& Controls() const { return Children; }
  TControl* FindControl(int id) const;

  int ResourceId;
  void* TransferBuffer = nullptr;

 private:
  friend class TControl;
  std::vector<std::unique_ptr<TControl>> Children;
};

class TApplication {
 public:
  TApplication();
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Names the task, makes the main window and puts it on the screen.
  void Init(const char* name);
  virtual void InitMainWindow();
  // The message loop; the exit code.
  int Run();
  void Done();

  // Runs and then destroys the dialog: its end code, IDCANCEL after a failure
  // the user chose to continue from.
  int ExecDialog(TDialog* dialog);
  bool CanClose();
  // Asked when the desktop session wants to end.
  bool QueryEndSession() { return CanClose(); }

  std::unique_ptr<TWindow> MainWindow;
  int Status = 0;
  std::string Name;
  // Set by PostQuitMessage, for the rest of the run; read it through QuitPosted().
  bool QuitMessagePosted = false;
};

// The platform's own operations.
// 0 without showing anything once the quit message is posted.
int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned style);
// The same for a text that draws something, with description saying in
// words what it draws, for those who hear the screen rather than see it.
int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned style, const char* description);
void InvalidateRect(TWindow* window, const RECT* rect, bool erase);
// The main window is destroyed, or the desktop takes it away: the message
// loop ends with this code as soon as every modal loop inside it has let go.
// From then on no dialog or box is shown and no command starts, so a command
// that runs its dialog again until OK must stop when QuitPosted() says so.
void PostQuitMessage(int exitCode);
bool QuitPosted();

}  // namespace ui
