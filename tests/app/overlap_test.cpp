// Commands never overlap and the end of the program ends every command, on
// every path a command or a quit comes by: through the layer, against the
// scripted screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/oracle_app.h"
#include "app/oracle_window.h"
#include "hexagram/casting.h"
#include "hexagram/generator.h"
#include "resources/ids.h"
#include "tests/scripted/scripted_screen.h"
#include "tests/watchdog.h"
#include "ui/objects.h"
#include "ui/screen.h"

namespace {

using Lines = std::vector<std::string>;
using scripted::TScriptedScreen;

using testing_aids::TWatchdog;

// One run of the program against its own scripted screen.
struct TProgram {
  TProgram() {
    hexagram::SetClock([] { return hexagram::TTimeOfDay{13, 45, 30, 25}; });
    App.Init("MouseMsg");
    Window = static_cast<app::TOracleWindow*>(App.MainWindow.get());
    Screen.Transcript.clear();
  }
  ~TProgram() { hexagram::SetClock(nullptr); }

  TScriptedScreen Screen;
  app::TOracleApp App;
  app::TOracleWindow* Window = nullptr;
};

// A command, or the close question, with answers that take it to its end.
struct TScenario {
  const char* Name;
  std::function<void(TScriptedScreen&)> Script;
  std::function<void(app::TOracleWindow&)> Start;
};

void Answer(TScriptedScreen& screen, std::vector<scripted::TDialogAnswer> dialogs, std::deque<int> boxes = {}) {
  screen.DialogAnswers.assign(dialogs.begin(), dialogs.end());
  screen.BoxAnswers = std::move(boxes);
}

// The numerology dialog answered for Иванов Иван, born in the year typed.
scripted::TDialogAnswer Named(const char* year) {
  return scripted::Ok({{res::id_Surname, "Иванов"}, {res::id_FirstName, "Иван"}, {res::id_BirthYear, year}});
}

const TScenario Scenarios[] = {
    {"Casting", [](auto& s) { Answer(s, std::vector(6, scripted::Ok())); }, [](auto& w) { w.Command(res::cm_Hexagrams); }},
    {"CastingWithEscapedLines",
     [](auto& s) {
       Answer(s, {scripted::Cancel(), scripted::Ok(), scripted::CloseBox(), scripted::Ok(), scripted::Ok(),
                  scripted::Ok(), scripted::Ok(), scripted::Ok()});
     },
     [](auto& w) { w.Command(res::cm_Hexagrams); }},
    {"Numerology", [](auto& s) { Answer(s, {Named("1970")}); }, [](auto& w) { w.Command(res::cm_Kabbalah); }},
    {"NumerologyWithAWrongYear", [](auto& s) { Answer(s, {Named("19x5"), Named("1991")}); },
     [](auto& w) { w.Command(res::cm_Kabbalah); }},
    {"DreamBook", [](auto& s) { Answer(s, {scripted::SelectOk(118)}); }, [](auto& w) { w.Command(res::cm_DreamBook); }},
    {"Help", [](auto& s) { Answer(s, {scripted::Ok()}); }, [](auto& w) { w.Command(res::cm_Help); }},
    {"About", [](auto& s) { Answer(s, {scripted::CloseBox()}); }, [](auto& w) { w.Command(res::cm_About); }},
    // The platform's error box has no owner: only the running command keeps others out.
    {"AboutThatCannotBeShown", [](auto& s) { Answer(s, {scripted::Fail()}, {ui::IDYES}); },
     [](auto& w) { w.Command(res::cm_About); }},
    {"CloseQuestionAnsweredNo", [](auto& s) { Answer(s, {}, {ui::IDNO}); }, [](auto& w) { w.Command(ui::cm_Exit); }},
    {"CloseBoxAnsweredNo", [](auto& s) { Answer(s, {}, {ui::IDNO}); }, [](auto& w) { w.CloseWindow(); }},
    // The session's question runs outside any command: only the disabled window keeps commands out.
    {"SessionEndAnsweredNo", [](auto& s) { Answer(s, {}, {ui::IDNO}); },
     [](auto&) { EXPECT_FALSE(ui::Application->QueryEndSession()); }},
};

Lines PlainRun(const TScenario& scenario) {
  TProgram program;
  scenario.Script(program.Screen);
  scenario.Start(*program.Window);
  EXPECT_TRUE(program.Screen.DialogAnswers.empty() && program.Screen.BoxAnswers.empty()) << "the script was not used up";
  return program.Screen.Transcript;
}

// A box or a dialog that showed (a failed one never did).
bool IsModal(const std::string& line) {
  return line.rfind("box ", 0) == 0 || (line.rfind("dialog ", 0) == 0 && line.find(" failed ") == std::string::npos);
}

// How a dialog's line reads when a quit ends it: no button was pressed.
std::string EndedByTheQuit(const std::string& line) {
  if (line.rfind("dialog ", 0) != 0) return line;
  std::string opened = line.substr(0, line.rfind(" -> "));
  if (opened.size() > 7 && opened.ends_with(" closed")) opened.resize(opened.size() - 7);
  return opened + " quit -> 2";
}

class OverlapTest : public testing::TestWithParam<TScenario> {};

TEST_P(OverlapTest, NothingStartsWhileABoxOrDialogIsUpAndTheOpenCommandRunsToItsEnd) {
  const Lines plain = PlainRun(GetParam());
  ASSERT_FALSE(plain.empty());

  TProgram program;
  GetParam().Script(program.Screen);
  // At every box and dialog, every menu command and the close box, as the
  // accessibility bus delivers them while the toolkit blocks mouse and keys.
  int modals = 0;
  program.Screen.WhileModal = [&] {
    ++modals;
    EXPECT_FALSE(program.Window->IsWindowEnabled() && !program.Window->IsRunningCommand())
        << "a modal is up over an enabled window outside any command";
    for (int id : {res::cm_Hexagrams, res::cm_Kabbalah, res::cm_DreamBook, res::cm_Help, res::cm_About, res::cm_Exit}) program.Window->Command(id);
    program.Window->CloseWindow();
  };
  GetParam().Start(*program.Window);

  EXPECT_EQ(program.Screen.Transcript, plain);
  EXPECT_EQ(modals, std::count_if(plain.begin(), plain.end(), IsModal));
  EXPECT_FALSE(program.Screen.MainWindowDestroyed);
  // Afterwards the window takes commands again.
  EXPECT_TRUE(program.Window->IsWindowEnabled());
  EXPECT_FALSE(program.Window->IsRunningCommand());
  program.Screen.WhileModal = nullptr;
  program.Screen.Transcript.clear();
  program.Screen.DialogAnswers = {scripted::Ok()};
  program.Window->Command(res::cm_Help);
  EXPECT_EQ(program.Screen.Transcript, Lines{"dialog 200 -> 1"});
}

// A quit at the k-th box or dialog: nothing after it is shown, the command
// returns, and the message loop ends with code 0.
TEST_P(OverlapTest, AQuitAtAnyBoxOrDialogEndsTheCommandThere) {
  const Lines plain = PlainRun(GetParam());
  std::vector<std::size_t> modalLines;
  for (std::size_t i = 0; i < plain.size(); ++i)
    if (IsModal(plain[i])) modalLines.push_back(i);

  for (std::size_t k = 0; k < modalLines.size(); ++k) {
    SCOPED_TRACE("quit at " + plain[modalLines[k]]);
    TWatchdog watchdog("a command went on after the quit");
    TProgram program;
    GetParam().Script(program.Screen);
    std::size_t seen = 0;
    program.Screen.WhileModal = [&] {
      if (seen++ == k) ui::PostQuitMessage(0);
    };
    GetParam().Start(*program.Window);

    EXPECT_TRUE(ui::QuitPosted());
    EXPECT_EQ(program.Screen.QuitCode, 0);
    Lines upToTheQuit(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(modalLines[k]) + 1);
    upToTheQuit.back() = EndedByTheQuit(upToTheQuit.back());
    EXPECT_EQ(program.Screen.Transcript, upToTheQuit);
    EXPECT_TRUE(program.Window->IsWindowEnabled());
    // Nothing starts any more, by any path, and no close question is asked.
    program.Screen.Transcript.clear();
    program.Window->Command(res::cm_Hexagrams);
    program.Window->Command(ui::cm_Exit);
    program.Window->CloseWindow();
    EXPECT_EQ(program.Screen.Transcript, Lines{});
    EXPECT_EQ(program.App.Run(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, OverlapTest, testing::ValuesIn(Scenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

// The casting in particular: the toolkit ends the casting dialog with the
// loop, which the casting used to take for Esc and throw the line again,
// without end; and a second casting inside the first ran it past line 6.
TEST(CastingOverlap, AQuitInTheCastingDialogEndsTheCastingAtThatLine) {
  TWatchdog watchdog("the casting threw its line again without end");
  TProgram program;
  program.Screen.DialogAnswers = {scripted::Ok(), scripted::Ok(), scripted::Cancel(), scripted::Quit()};
  program.Screen.LoopActions = {[&] { program.Window->Command(res::cm_Hexagrams); }};
  EXPECT_EQ(program.App.Run(), 0);
  ASSERT_EQ(program.Screen.Transcript.size(), 6u);
  EXPECT_EQ(program.Screen.Transcript[4], "dialog 300 -> 2");
  EXPECT_EQ(program.Screen.Transcript[5], "dialog 300 quit -> 2");
  EXPECT_EQ(hexagram::LineCounter, 3);
}

TEST(CastingOverlap, ASecondCastingAskedForInTheCastingDialogNeverRuns) {
  TProgram program;
  program.Screen.DialogAnswers.assign(6, scripted::Ok());
  int tries = 0;
  program.Screen.WhileModal = [&] {
    ++tries;
    program.Window->Command(res::cm_Hexagrams);
  };
  program.Window->Command(res::cm_Hexagrams);
  EXPECT_EQ(tries, 2 + 6 + 2);
  EXPECT_EQ(std::count(program.Screen.Transcript.begin(), program.Screen.Transcript.end(), "dialog 300 -> 1"), 6);
  EXPECT_EQ(hexagram::LineCounter, 7);  // the loop's end, never beyond
  EXPECT_EQ(program.Screen.Transcript.size(), 10u);
}

// The platform disables the owner once for nested modals: a box over a
// dialog leaves the window disabled until the dialog ends too.
TEST(CastingOverlap, NestedModalsEnableTheWindowOnlyWhenTheLastEnds) {
  TProgram program;
  program.Screen.DialogAnswers.assign(6, scripted::Ok());
  program.Screen.BoxAnswers = {ui::IDNO};
  int calls = 0;
  program.Screen.WhileModal = [&] {
    // The introduction, the prompt, then the first casting dialog: there the
    // session's end asks its question, answered No.
    if (++calls != 3) return;
    EXPECT_FALSE(program.App.QueryEndSession());
    EXPECT_FALSE(program.Window->IsWindowEnabled());
  };
  program.Window->Command(res::cm_Hexagrams);
  EXPECT_EQ(calls, 2 + 1 + 6 + 2);
  EXPECT_TRUE(program.Window->IsWindowEnabled());
  // One off and on for each box and dialog of the casting, none for the question inside.
  EXPECT_EQ(program.Screen.EnabledChanges.size(), 2u * 10u);
  for (std::size_t i = 0; i < program.Screen.EnabledChanges.size(); ++i)
    EXPECT_EQ(program.Screen.EnabledChanges[i], i % 2 == 0 ? "main off" : "main on") << i;
}

// Logging out while a casting is open asks the close question over it; Yes
// ends the casting and the run with 0, No lets the casting go on.
TEST(CastingOverlap, TheSessionsEndDuringACastingAsksAndYesEndsTheRun) {
  const std::string question = R"(box main 0x24 " Выход" "Выйти из программы?")";
  for (const int answer : {ui::IDNO, ui::IDYES}) {
    SCOPED_TRACE(answer == ui::IDYES ? "Yes" : "No");
    TWatchdog watchdog("the casting went on after the session ended");
    TProgram program;
    program.Screen.DialogAnswers.assign(6, scripted::Ok());
    program.Screen.BoxAnswers = {answer, ui::IDYES};  // the second for Выход after a casting that went on
    int calls = 0;
    program.Screen.WhileModal = [&] {
      // In the first casting dialog; then the session, as the Qt screen
      // passes it on: its request, and once agreed its order to quit.
      if (++calls == 3 && program.App.QueryEndSession()) ui::PostQuitMessage(0);
    };
    program.Screen.LoopActions = {[&] { program.Window->Command(res::cm_Hexagrams); },
                                  [&] { program.Window->Command(ui::cm_Exit); }};
    EXPECT_EQ(program.App.Run(), 0);
    const Lines& lines = program.Screen.Transcript;
    if (answer == ui::IDYES) {
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[2], question);
      EXPECT_EQ(lines[3], "dialog 300 quit -> 2");
      EXPECT_FALSE(program.Screen.MainWindowDestroyed);
    } else {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), question), 2);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "dialog 300 -> 1"), 6);
      EXPECT_EQ(lines.back(), "destroy main");
    }
  }
}

}  // namespace
