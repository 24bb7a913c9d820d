#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/oracle_app.h"
#include "app/oracle_window.h"
#include "dreambook/keywords.h"
#include "hexagram/casting.h"
#include "numerology/fateful_years.h"
#include "numerology/meanings.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "tests/scripted/scripted_screen.h"
#include "ui/gdi.h"
#include "ui/resources.h"
#include "ui/win1251.h"

using namespace ui::literals;
using scripted::TScriptedScreen;

namespace {

const std::string CloseQuestion = R"(box main 0x24 " Выход" "Выйти из программы?")";

class OracleAppTest : public testing::Test {
 protected:
  OracleAppTest() {
    app.Init("MouseMsg");
    window = static_cast<app::TOracleWindow*>(app.MainWindow.get());
  }

  TScriptedScreen screen;
  app::TOracleApp app;
  app::TOracleWindow* window = nullptr;
};

TEST_F(OracleAppTest, StartUpFillsEveryTableBeforeTheWindowIsShown) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{R"(create " Веданор for Windows")"}));
  EXPECT_EQ(app.Name, "MouseMsg");
  EXPECT_EQ(hexagram::HexagramTable[0][0], 1);
  EXPECT_EQ(hexagram::HexagramTable[7][7], 2);
  EXPECT_EQ(numerology::KnownNumbers[80], 1390);
  EXPECT_NE(numerology::FatefulYears[52], nullptr);
  EXPECT_STREQ(window->KabbalahTransfer.Surname, "");
  EXPECT_STREQ(window->KabbalahTransfer.FirstName, "");
  EXPECT_STREQ(window->KabbalahTransfer.YearText, "");
  ASSERT_NE(window->DreamTransfer.KeywordList, nullptr);
  EXPECT_EQ(window->DreamTransfer.KeywordList->Count(), dreambook::KeywordCount);
  EXPECT_EQ(window->DreamTransfer.SelectedIndex, 0);
}

// Position, size, style and menu show in the Qt window itself
// (tests/ui_qt); the banner font in what Paint draws, below.
TEST_F(OracleAppTest, TheWindowClassAddsDoubleClicksAndIcon100) {
  ui::WNDCLASS windowClass = screen.RegisteredClass;
  EXPECT_EQ(windowClass.style, 0x000Bu);
  EXPECT_EQ(windowClass.hIcon, 100);
  EXPECT_EQ(windowClass.hCursor, ui::IDC_ARROW);
  EXPECT_EQ(windowClass.hbrBackground, ui::COLOR_WINDOW + 1);
  EXPECT_NE(ui::FindIcon(res::ProgramIcon), nullptr);
}

TEST(MainMenu, HasItsTwoPopupsWithMnemonicsAndSeparators) {
  ui::UseResources(res::ProgramResources);
  const ui::TMenuResource* menu = ui::FindMenu(res::MainMenu);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> items;
  for (const auto& popup : menu->Popups) {
    items.push_back(ui::Win1251ToUtf8(popup.Text));
    for (const auto& item : popup.Items)
      items.push_back("  " + (item.Text != nullptr ? ui::Win1251ToUtf8(item.Text) : std::string("-")) + " " +
                      std::to_string(item.Id));
  }
  // In this order, each with its mnemonic and id; a command added to the
  // menu is named by tools/check_commands.py for this table to take.
  const std::vector<std::string> expected = {"&Выбор", "  &Гексаграммы 101", "  &Кабалистика 102", "  &Сонник 103",
                                             "  - 0", "  &Выход 24340", "&Помощь", "  &Справка 104", "  - 0",
                                             "  &О программе 999"};
  auto next = items.begin();
  for (const std::string& item : expected) {
    next = std::find(next, items.end(), item);
    ASSERT_NE(next, items.end()) << item << ", in this order";
    ++next;
  }
  EXPECT_EQ(menu->Popups.size(), 2u);
}

struct TCloseCase {
  const char* Name;
  std::function<void(app::TOracleApp&)> Ask;
};

class ClosePathTest : public OracleAppTest, public testing::WithParamInterface<TCloseCase> {};

TEST_P(ClosePathTest, NoKeepsTheWindowAndItsRecordsAndYesDestroysIt) {
  std::strcpy(window->KabbalahTransfer.Surname, "x");
  window->DreamTransfer.SelectedIndex = 5;
  screen.Transcript.clear();

  screen.BoxAnswers = {ui::IDNO};
  GetParam().Ask(app);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{CloseQuestion}));
  EXPECT_FALSE(screen.MainWindowDestroyed);
  EXPECT_STREQ(window->KabbalahTransfer.Surname, "x");
  EXPECT_EQ(window->DreamTransfer.SelectedIndex, 5);

  screen.BoxAnswers = {ui::IDYES};
  GetParam().Ask(app);
  EXPECT_TRUE(screen.MainWindowDestroyed);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{CloseQuestion, CloseQuestion, "destroy main"}));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfClosing, ClosePathTest,
    testing::Values(TCloseCase{"ExitCommand", [](app::TOracleApp& a) { a.MainWindow->Command(ui::cm_Exit); }},
                    TCloseCase{"CloseBoxOrAltF4", [](app::TOracleApp& a) { a.MainWindow->CloseWindow(); }},
                    TCloseCase{"SessionEnd",
                               [](app::TOracleApp& a) {
                                 if (a.QueryEndSession()) ui::Screen().DestroyWindow(*a.MainWindow);
                               }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OracleAppTest, AFailedCloseQuestionLetsTheWindowClose) {
  // A box that cannot be shown answers 0, which is not No.
  struct TFailingBoxes : TScriptedScreen {
    int ShowMessageBox(ui::TWindow*, const char*, const char*, unsigned) override { return 0; }
  };
  TFailingBoxes failing;
  failing.MainWindow = window;
  EXPECT_TRUE(window->CanClose());
}

TEST_F(OracleAppTest, TheWholeRunEndsWithCodeZeroAfterYes) {
  screen.BoxAnswers = {ui::IDNO, ui::IDYES};
  screen.LoopActions = {[&] { window->Command(ui::cm_Exit); }, [&] { window->CloseWindow(); }};
  EXPECT_EQ(app.Run(), 0);
  app.Done();
  EXPECT_EQ(app.MainWindow, nullptr);
  EXPECT_EQ(screen.Transcript,
            (std::vector<std::string>{R"(create " Веданор for Windows")", CloseQuestion, CloseQuestion, "destroy main"}));
}

// Each menu command against the box or dialog it opens with, written out
// from the menu and the commands' own descriptions. A line ending in "..." is
// matched up to there.
struct TCommandCase {
  const char* Name;
  int Id;
  std::vector<scripted::TDialogAnswer> Answers;  // enough to finish the command
  std::deque<int> BoxAnswers;
  std::vector<std::string> Opening;
};

class CommandTableTest : public OracleAppTest, public testing::WithParamInterface<TCommandCase> {};

TEST_P(CommandTableTest, EachMenuCommandOpensWithItsOwnBoxOrDialog) {
  const TCommandCase& c = GetParam();
  screen.Transcript.clear();
  screen.DialogAnswers.assign(c.Answers.begin(), c.Answers.end());
  screen.BoxAnswers = c.BoxAnswers;
  window->Command(c.Id);
  ASSERT_GE(screen.Transcript.size(), c.Opening.size());
  for (std::size_t i = 0; i < c.Opening.size(); ++i) {
    const std::string& expected = c.Opening[i];
    // "..." stands for what the command's own tests check: a long text, a dialog's fields.
    if (const std::size_t dots = expected.find("..."); dots != std::string::npos) {
      const std::string start = expected.substr(0, dots), end = expected.substr(dots + 3);
      EXPECT_EQ(screen.Transcript[i].substr(0, start.size()), start);
      EXPECT_TRUE(screen.Transcript[i].size() >= start.size() + end.size() && screen.Transcript[i].ends_with(end))
          << screen.Transcript[i] << " does not end in " << end;
    } else {
      EXPECT_EQ(screen.Transcript[i], expected);
    }
  }
  EXPECT_TRUE(screen.DialogAnswers.empty());
  EXPECT_TRUE(screen.BoxAnswers.empty());
  EXPECT_FALSE(screen.MainWindowDestroyed);
}

INSTANTIATE_TEST_SUITE_P(
    MenuOneHundred, CommandTableTest,
    testing::Values(
        TCommandCase{"Hexagrams", res::cm_Hexagrams, std::vector<scripted::TDialogAnswer>(6, scripted::Ok()), {},
                     {R"(box main 0x40 " Гексаграммы" "  "Сеанс" начинается с того, что Вы мысленно формулируете\r\n...)",
                      R"(box main 0x30 " Внимание!" "Мысленно сформулируйте вопрос и нажмите "Ok".")", "dialog 300 -> 1"}},
        TCommandCase{"Kabbalah", res::cm_Kabbalah, {scripted::Cancel()}, {},
                     {R"(box main 0x30 " Подсказка" "Введите фамилию, имя, год рождения.")",
                      R"(dialog 150 ... -> 2)"}},
        TCommandCase{"DreamBook", res::cm_DreamBook, {scripted::Cancel()}, {}, {"dialog 170 list 119 selected 0 -> 2"}},
        TCommandCase{"Help", res::cm_Help, {scripted::Cancel()}, {}, {"dialog 200 -> 2"}},
        TCommandCase{"About", res::cm_About, {scripted::CloseBox()}, {}, {"dialog 100 closed -> 2"}},
        TCommandCase{"Exit", ui::cm_Exit, {}, {ui::IDNO}, {CloseQuestion}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OracleAppTest, IdsWithoutAHandlerDoNothing) {
  screen.Transcript.clear();
  // Past the menu's last command too: the next one a menu would take.
  int next = 0;
  for (const auto& popup : ui::FindMenu(res::MainMenu)->Popups)
    for (const auto& item : popup.Items)
      if (item.Id < res::cm_About) next = std::max(next, item.Id + 1);
  for (int id : {0, 100, next, 998, 1000, 12345, ui::cm_Exit + 1}) window->Command(id);
  EXPECT_TRUE(screen.Transcript.empty());
}

TEST(StartUp, AMainWindowThatCannotBeCreatedIsReportedAndEndsTheRun) {
  TScriptedScreen screen;
  screen.FailCreateMainWindow = true;
  app::TOracleApp app;
  app.Init("MouseMsg");
  EXPECT_EQ(app.MainWindow, nullptr);
  EXPECT_NE(app.Run(), 0);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{R"(box none 0x10 "Application Error" "Error code = -5.")"}));
}

// Records what a paint draws.
class TRecordingDC : public ui::TDeviceContext {
 public:
  void DrawText(int x, int y, std::string_view text, const ui::LOGFONT& font, ui::COLORREF textColor,
                ui::COLORREF backColor) override {
    Calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + ui::Win1251ToUtf8(text) + " " +
                    font.lfFaceName + " " + std::to_string(font.lfHeight) + " width " + std::to_string(font.lfWidth) +
                    " escapement " + std::to_string(font.lfEscapement) + " orientation " +
                    std::to_string(font.lfOrientation) + " weight " + std::to_string(font.lfWeight) + " italic " +
                    std::to_string(font.lfItalic) + " underline " + std::to_string(font.lfUnderline) + " strike " +
                    std::to_string(font.lfStrikeOut) + " charset " + std::to_string(font.lfCharSet) + " precision " +
                    std::to_string(font.lfOutPrecision) + "/" + std::to_string(font.lfClipPrecision) + " quality " +
                    std::to_string(font.lfQuality) + " family " + std::to_string(font.lfPitchAndFamily) +
                    " color " + std::to_string(textColor) + " back " + std::to_string(backColor));
  }
  void DrawIcon(int x, int y, const ui::TIconResource& icon) override {
    Calls.push_back("icon " + std::to_string(icon.Id) + " at " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> Calls;
};

TEST_F(OracleAppTest, PaintDrawsTheBannerAndBothIconsAndKeepsNoFont) {
  for (int repeat = 0; repeat < 2; ++repeat) {
    TRecordingDC dc;
    ui::TFontObject* before = dc.SelectedFont;
    ui::PAINTSTRUCT paintInfo{&dc, true, {0, 0, 10, 10}};
    const int liveObjects = ui::LiveGdiObjects();
    window->Paint(&dc, paintInfo);
    EXPECT_EQ(dc.Calls, (std::vector<std::string>{"text 130,45 Веданор Courier 45 width 0 escapement 0 orientation 0 "
                                                   "weight 700 italic 1 underline 0 strike 0 charset 0 precision 0/0 "
                                                   "quality 0 family 16 color 39830 back 16777215",
                                                   "icon 100 at 3,3", "icon 100 at 407,3"}));
    EXPECT_EQ(window->BannerColor, 0x9B96u);
    EXPECT_EQ(dc.SelectedFont, before);
    EXPECT_EQ(ui::LiveGdiObjects(), liveObjects);
  }
}

}  // namespace
