#include "tests/scripted/scripted_screen.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "resources/resources.h"
#include "ui/box_layout.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_run.h"
#include "ui/resources.h"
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

// The program's own dialogs, as the program registers them at start.
TScriptedScreen::TScriptedScreen() {
  UseResources(res::ProgramResources);
  SetScreen(this);
}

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

namespace {

std::u32string CodePoints(std::string_view win1251) {
  std::u32string out;
  for (const char c : win1251) out += static_cast<char32_t>(detail::DecodeWin1251(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The dialog as the layer makes it, its controls kept as plain values and
// played from the script.
class TScriptedDialog : public TNativeDialog {
 public:
  TScriptedDialog(TScriptedScreen& screen, TDialog& dialog, TDialogAnswer answer)
      : Screen(screen), Dialog(dialog), Answer(std::move(answer)) {}

  void MakeControl(std::size_t, const TControlInfo& info) override { Controls.push_back({info, {}, {}, -1}); }
  void SetEditText(std::size_t index, std::string_view win1251) override {
    Controls[index].Text = CodePoints(win1251);
    Opened += ' ' + Quoted(Visible(std::string(win1251).c_str()));
  }
  std::string EditText(std::size_t index, std::size_t maxChars) override {
    // Typed as a user types it; the screen has no Unicode tables to decompose with.
    return FitToEdit(Controls[index].Text, maxChars, nullptr);
  }
  void SetListItems(std::size_t index, std::span<const char* const> items, int selection) override {
    Controls[index].Items.assign(items.begin(), items.end());
    Controls[index].Selection = selection;
    Opened += " list " + std::to_string(items.size()) + " selected " + std::to_string(selection);
  }
  int ListSelection(std::size_t index) override { return Controls[index].Selection; }
  void Focus(std::size_t index) override { Focused = static_cast<int>(index); }
  int FocusedControl() override { return Focused; }
  void End(int code) override { Code = code; }

  int Wait(TDialogRun& run) override {
    // Any font will do: nothing here is measured.
    run.Open(*this, {6, 13});
    Screen.DialogFocus.push_back(Focused >= 0 ? Controls[static_cast<std::size_t>(Focused)].Info.Id : 0);
    if (Screen.WhileModal) Screen.WhileModal();
    if (Screen.QuitCode >= 0) Answer.Kind = TDialogAnswer::Quit;
    for (const TTyped& typed : Answer.Edits) {
      const int index = run.IndexOf(typed.Id);
      if (index < 0 || Controls[static_cast<std::size_t>(index)].Info.Class != TControlClass::Edit)
        throw std::logic_error("dialog " + std::to_string(Dialog.ResourceId) + " has no edit " + std::to_string(typed.Id));
      if (Answer.Kind == TDialogAnswer::Ok) Controls[static_cast<std::size_t>(index)].Text = Utf8ToCodePoints(typed.Text);
    }
    if (Answer.Kind == TDialogAnswer::Ok && Answer.Select != -2)
      for (TControl& control : Controls)
        if (control.Info.Class == TControlClass::ListBox) control.Selection = Answer.Select;
    switch (Answer.Kind) {
      case TDialogAnswer::Ok: run.Press(IDOK); break;
      case TDialogAnswer::Cancel: run.Press(IDCANCEL); break;
      case TDialogAnswer::CloseBox:
        run.Key(TDialogKey::CloseBox);
        Opened += " closed";
        break;
      case TDialogAnswer::Fail: break;
      case TDialogAnswer::Quit:
        // The toolkit ends the dialog's loop along with the message loop; no button was pressed.
        if (Screen.QuitCode < 0) PostQuitMessage(Answer.FailStatus);
        Opened += " quit";
        return 0;
    }
    if (Code == 0)
      throw std::logic_error("dialog " + std::to_string(Dialog.ResourceId) + " stayed open after its scripted answer");
    return Code;
  }

  // What the dialog shows as it opens.
  std::string Opened;

 private:
  struct TControl {
    TControlInfo Info;
    std::u32string Text;
    std::vector<const char*> Items;
    int Selection;
  };
  TScriptedScreen& Screen;
  TDialog& Dialog;
  TDialogAnswer Answer;
  std::vector<TControl> Controls;
  int Focused = -1;
  int Code = 0;
};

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
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(dialog.ResourceId);
  if (dialogTemplate == nullptr) throw std::logic_error("dialog " + std::to_string(dialog.ResourceId) + " has no template");
  TScriptedDialog native(*this, dialog, std::move(answer));
  TDialogRun run(dialog, *dialogTemplate);
  const int code = run.Run(native);
  Transcript.push_back(line + native.Opened + " -> " + std::to_string(code));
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
