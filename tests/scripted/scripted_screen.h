#pragma once
// The screen of the tests: it records every box, dialog and repaint as one
// readable UTF-8 line and answers dialogs and Yes/No boxes from a script.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/screen.h"

namespace scripted {

// What is typed into the edit of this control id, in UTF-8 (ui/edit_text.h).
struct TTyped {
  int Id;
  std::string Text;
};

struct TDialogAnswer {
  // Quit: the program is told to end while the dialog is up.
  enum TKind { Ok, Cancel, CloseBox, Fail, Quit };
  TKind Kind = Ok;
  // By control id, so that a field added to a dialog changes no other answer;
  // an edit not named keeps its text, and an id the dialog lacks is an error.
  std::vector<TTyped> Edits;
  int Select = -2;                 // a list position to select before OK; -2 leaves it
  int FailStatus = ui::em_InvalidWindow;
};

TDialogAnswer Ok(std::vector<TTyped> edits = {});
TDialogAnswer SelectOk(int position);
TDialogAnswer Cancel();
TDialogAnswer CloseBox();
TDialogAnswer Fail(int status = ui::em_InvalidWindow);
TDialogAnswer Quit(int exitCode = 0);

// Thrown where the platform would end the task.
struct TProgramEnded {
  int Code;
};

// Escapes CR and LF so a text stays on its line.
std::string Visible(const char* win1251);

class TScriptedScreen : public ui::TScreen {
 public:
  TScriptedScreen();
  ~TScriptedScreen() override;

  int ShowMessageBox(ui::TWindow* owner, const char* text, const char* caption, unsigned style) override;
  int ShowDescribedBox(ui::TWindow* owner, const char* text, const char* caption, unsigned style,
                       const char* description) override;
  int RunDialog(ui::TDialog& dialog) override;
  void Invalidate(ui::TWindow& window, bool erase) override;
  bool CreateMainWindow(ui::TWindow& window) override;
  int RunMessageLoop() override;
  void DestroyWindow(ui::TWindow& window) override;
  void PostQuit(int exitCode) override;
  void EnableWindow(ui::TWindow& window, bool enable) override;
  [[noreturn]] void EndProgram(int code) override;

  std::vector<std::string> Transcript;
  std::deque<TDialogAnswer> DialogAnswers;
  std::deque<int> BoxAnswers;  // for Yes/No boxes; OK boxes answer IDOK themselves
  // What the user does while the message loop runs.
  std::vector<std::function<void()>> LoopActions;
  bool FailCreateMainWindow = false;
  // What the user, or the desktop, does while a box or dialog is up; called
  // once for every one of them as it opens.
  std::function<void()> WhileModal;
  // The exit code of a posted quit message; the message loop ends with it.
  int QuitCode = -1;
  // Every change of a window's enabled state, as "main off" and "main on".
  std::vector<std::string> EnabledChanges;

  ui::TWindow* MainWindow = nullptr;
  bool MainWindowDestroyed = false;
  // The window class the main window registered.
  ui::WNDCLASS RegisteredClass{};
  // The raw box texts, in Windows-1251, in order.
  std::vector<std::string> BoxTexts;
  std::vector<std::string> BoxDescriptions;  // each box's, empty for a plain one
  std::string Described;
  // The id of the control each dialog opened in, 0 for none.
  std::vector<int> DialogFocus;
};

}  // namespace scripted
