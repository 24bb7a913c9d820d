#include "tests/scripted/scripted_screen.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "ui/box_layout.h"
#include "ui/dialog_manager.h"
#include "ui/edit_text.h"
#include "ui/win1251.h"

namespace scripted {

using namespace ui;

TDialogAnswer Ok(std::vector<TTyped> edits) { return {TDialogAnswer::Ok, std::move(edits)}; }
TDialogAnswer SelectOk(int position) { return {TDialogAnswer::Ok, {}, position}; }
TDialogAnswer Cancel() { return {TDialogAnswer::Cancel, {}}; }
TDialogAnswer CloseBox() { return {TDialogAnswer::CloseBox, {}}; }
TDialogAnswer Fail(int status) { return {TDialogAnswer::Fail, {}, -2, status}; }
TDialogAnswer Quit(int exitCode) { return {TDialogAnswer::Quit, {}, -2, exitCode}; }

std::string Visible(const char* win1251) {
  std::string out;
  for (char c : Win1251ToUtf8(win1251 != nullptr ? win1251 : "")) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

namespace {

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

TScriptedScreen::TScriptedScreen() { SetScreen(this); }

TScriptedScreen::~TScriptedScreen() { SetScreen(nullptr); }

int TScriptedScreen::ShowDescribedBox(TWindow* owner, const char* text, const char* caption, unsigned style,
                                      const char* description) {
  Described = description != nullptr ? description : "";
  return ShowMessageBox(owner, text, caption, style);
}

int TScriptedScreen::ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  BoxDescriptions.push_back(std::exchange(Described, std::string()));
  const std::string ownerName = owner == nullptr ? "none" : owner == MainWindow ? "main" : "other";
  Transcript.push_back("box " + ownerName + " " + Hex(style) + " " + Quoted(Visible(caption)) + " " +
                       Quoted(Visible(text)));
  BoxTexts.emplace_back(text != nullptr ? text : "");
  if (WhileModal) WhileModal();
  const TBoxLayout layout = BoxLayoutFor(style);
  // A box whose loop ends with the program's has no button pressed.
  if (QuitCode >= 0) return layout.AnswerWithoutButton;
  if (layout.Buttons.size() == 1) return layout.Buttons.front().Answer;
  if (BoxAnswers.empty()) throw std::logic_error("a Yes/No box came with no answer scripted: " + Visible(text));
  const int answer = BoxAnswers.front();
  BoxAnswers.pop_front();
  return answer;
}

int TScriptedScreen::RunDialog(TDialog& dialog) {
  if (DialogAnswers.empty())
    throw std::logic_error("dialog " + std::to_string(dialog.ResourceId) + " came with no answer scripted");
  TDialogAnswer answer = DialogAnswers.front();
  DialogAnswers.pop_front();
  std::string line = "dialog " + std::to_string(dialog.ResourceId);
  if (answer.Kind == TDialogAnswer::Fail) {
    Transcript.push_back(line + " failed " + std::to_string(answer.FailStatus));
    return answer.FailStatus;
  }
  dialog.SetupWindow();
  if (WhileModal) WhileModal();
  if (QuitCode >= 0) answer.Kind = TDialogAnswer::Quit;
  for (const TTyped& typed : answer.Edits)
    if (dynamic_cast<TEdit*>(dialog.FindControl(typed.Id)) == nullptr)
      throw std::logic_error("dialog " + std::to_string(dialog.ResourceId) + " has no edit " + std::to_string(typed.Id));
  // What the dialog shows as it opens.
  for (const auto& control : dialog.Controls()) {
    if (auto* e = dynamic_cast<TEdit*>(control.get())) {
      line += ' ';
      line += Quoted(Visible(e->GetText().c_str()));
      if (answer.Kind != TDialogAnswer::Ok) continue;
      for (const TTyped& typed : answer.Edits)
        if (typed.Id == e->Id)
          // Typed as a user types it; the screen has no Unicode tables to decompose with.
          e->SetText(FitToEdit(Utf8ToCodePoints(typed.Text), e->MaxChars(), nullptr));
    } else if (auto* list = dynamic_cast<TListBox*>(control.get())) {
      line += " list " + std::to_string(list->Items.size()) + " selected " + std::to_string(list->Selection);
      if (answer.Kind == TDialogAnswer::Ok && answer.Select != -2) list->Selection = answer.Select;
    }
  }
  int code = 0;
  switch (answer.Kind) {
    case TDialogAnswer::Ok: code = dialog.ButtonPressed(IDOK); break;
    case TDialogAnswer::Cancel: code = dialog.ButtonPressed(IDCANCEL); break;
    case TDialogAnswer::CloseBox:
      code = dialog.ButtonPressed(DialogKeyAction(TDialogKey::CloseBox, false).ButtonId);
      line += " closed";
      break;
    case TDialogAnswer::Fail: break;
    case TDialogAnswer::Quit:
      // The toolkit ends the dialog's loop along with the message loop; no button was pressed.
      if (QuitCode < 0) PostQuitMessage(answer.FailStatus);
      code = DialogCodeWithoutButton();
      line += " quit";
      break;
  }
  Transcript.push_back(line + " -> " + std::to_string(code));
  return code;
}

void TScriptedScreen::Invalidate(TWindow& window, bool erase) {
  Transcript.push_back(std::string("repaint ") + (&window == MainWindow ? "main" : "other") + (erase ? " erase" : ""));
}

bool TScriptedScreen::CreateMainWindow(TWindow& window) {
  if (FailCreateMainWindow) return false;
  window.GetWindowClass(RegisteredClass);
  MainWindow = &window;
  Transcript.push_back("create " + Quoted(Visible(window.Attr.Title.c_str())));
  return true;
}

int TScriptedScreen::RunMessageLoop() {
  for (auto& action : LoopActions) {
    if (QuitCode >= 0) break;
    action();
  }
  if (QuitCode < 0) throw std::logic_error("the message loop ran out of actions with no quit message posted");
  return QuitCode;
}

void TScriptedScreen::DestroyWindow(TWindow& window) {
  if (&window == MainWindow) MainWindowDestroyed = true;
  Transcript.push_back(std::string("destroy ") + (&window == MainWindow ? "main" : "other"));
}

void TScriptedScreen::PostQuit(int exitCode) {
  if (QuitCode < 0) QuitCode = exitCode;
}

void TScriptedScreen::EnableWindow(TWindow& window, bool enable) {
  EnabledChanges.push_back(std::string(&window == MainWindow ? "main" : "other") + (enable ? " on" : " off"));
}

void TScriptedScreen::EndProgram(int code) {
  Transcript.push_back("end program " + std::to_string(code));
  throw TProgramEnded{code};
}

}  // namespace scripted
