// Google Benchmark figures for the start-up tables and for one whole run of
// each command against the scripted screen, the way the tests drive them. A
// run that does not give the transcript it should stops its benchmark with an
// error, so a figure always measures the run it names.

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/oracle_app.h"
#include "app/oracle_window.h"
#include "dreambook/keywords.h"
#include "hexagram/generator.h"
#include "resources/ids.h"
#include "tests/scripted/scripted_screen.h"
#include "ui/collection.h"

namespace {

void BM_InitTables(benchmark::State& state) {
  for (auto _ : state) {
    app::InitTables();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InitTables);

void BM_InitDreamKeywords(benchmark::State& state) {
  dreambook::TDreamTransfer transfer{};
  for (auto _ : state) {
    std::unique_ptr<ui::TStrCollection> keywords = dreambook::InitDreamKeywords(transfer);
    benchmark::DoNotOptimize(keywords.get());
  }
  if (transfer.KeywordList == nullptr || transfer.SelectedIndex != 0) state.SkipWithError("no keyword list");
}
BENCHMARK(BM_InitDreamKeywords);

hexagram::TTimeOfDay FixedClock() { return {13, 45, 30, 25}; }

// The main window made as at start-up, on the scripted screen.
struct TStartedProgram {
  TStartedProgram() {
    App.Init("MouseMsg");
    Window = static_cast<app::TOracleWindow*>(App.MainWindow.get());
  }

  scripted::TScriptedScreen Screen;
  app::TOracleApp App;
  app::TOracleWindow* Window = nullptr;
};

// The program's own start-up, whole: the tables, the main window's fields and
// its creation, the toolkit's part left to the scripted screen.
void BM_ProgramStart(benchmark::State& state) {
  for (auto _ : state) {
    TStartedProgram program;
    benchmark::DoNotOptimize(program.Window);
    if (program.Window == nullptr) {
      state.SkipWithError("the main window was not made");
      break;
    }
  }
}
BENCHMARK(BM_ProgramStart);

struct TCommandRun {
  int MenuId;
  std::vector<scripted::TDialogAnswer> Answers;
  // Boxes, dialogs and repaints one run records.
  std::size_t TranscriptLines;
};

void RunCommand(benchmark::State& state, const TCommandRun& run, void (*beforeEach)(app::TOracleWindow&)) {
  TStartedProgram program;
  if (program.Window == nullptr) {
    state.SkipWithError("the main window was not made");
    return;
  }
  for (auto _ : state) {
    program.Screen.Transcript.clear();
    program.Screen.BoxTexts.clear();
    program.Screen.DialogAnswers.assign(run.Answers.begin(), run.Answers.end());
    beforeEach(*program.Window);
    program.Window->Command(run.MenuId);
    if (program.Screen.Transcript.size() != run.TranscriptLines || !program.Screen.DialogAnswers.empty()) {
      state.SkipWithError(("unexpected transcript of " + std::to_string(program.Screen.Transcript.size()) +
                           " lines")
                              .c_str());
      break;
    }
  }
}

void BM_HexagramsCommand(benchmark::State& state) {
  hexagram::SetClock(&FixedClock);
  // Introduction, prompt, six casting dialogs, the picture, the reading; the
  // fixed clock gives no unlucky hexagram, so no warning.
  RunCommand(state, {res::cm_Hexagrams, std::vector<scripted::TDialogAnswer>(6, scripted::Ok()), 10},
             [](app::TOracleWindow&) {});
  hexagram::SetClock(nullptr);
}
BENCHMARK(BM_HexagramsCommand);

void BM_KabbalahCommand(benchmark::State& state) {
  // Hint, dialog, repaint, three meanings, the fateful years.
  const auto typed = scripted::Ok({{res::id_Surname, "Иванов"}, {res::id_FirstName, "Иван"}, {res::id_BirthYear, "1970"}});
  RunCommand(state, {res::cm_Kabbalah, {typed}, 7},
             [](app::TOracleWindow& window) { window.KabbalahTransfer = {}; });
}
BENCHMARK(BM_KabbalahCommand);

void BM_DreamBookCommand(benchmark::State& state) {
  // Dialog, repaint, the reading of the first keyword.
  RunCommand(state, {res::cm_DreamBook, {scripted::Ok()}, 3},
             [](app::TOracleWindow& window) { window.DreamTransfer.SelectedIndex = 0; });
}
BENCHMARK(BM_DreamBookCommand);

void BM_AboutCommand(benchmark::State& state) {
  RunCommand(state, {res::cm_About, {scripted::Ok()}, 1}, [](app::TOracleWindow&) {});
}
BENCHMARK(BM_AboutCommand);

}  // namespace

BENCHMARK_MAIN();
