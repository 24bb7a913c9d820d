#include <gtest/gtest.h>

#include <cstring>

#include "app/oracle_app.h"
#include "app/oracle_window.h"
#include "dreambook/keywords.h"
#include "hexagram/casting.h"
#include "numerology/fateful_years.h"
#include "numerology/meanings.h"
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

TEST_F(OracleAppTest, TheWindowHasItsFrameStyleMenuAndBannerFont) {
  const ui::TWindowAttr& attr = window->Attr;
  EXPECT_EQ(attr.X, 175);
  EXPECT_EQ(attr.Y, 180);
  EXPECT_EQ(attr.W, 450);
  EXPECT_EQ(attr.H, 250);
  EXPECT_EQ(attr.Style, 0x000E0000u);
  EXPECT_EQ(attr.Style & ui::WS_MAXIMIZEBOX, 0u);
  EXPECT_EQ(attr.ExStyle, 0u);
  EXPECT_EQ(attr.Menu, 100);

  const ui::LOGFONT& font = window->BannerFont;
  EXPECT_EQ(font.lfHeight, 45);
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 0);
  EXPECT_EQ(font.lfCharSet, 0);
  EXPECT_EQ(font.lfPitchAndFamily, 16);
  EXPECT_STREQ(font.lfFaceName, "Courier");

  ui::WNDCLASS windowClass = screen.RegisteredClass;
  EXPECT_EQ(windowClass.style, 0x000Bu);
  EXPECT_EQ(windowClass.hIcon, 100);
  EXPECT_EQ(windowClass.hCursor, ui::IDC_ARROW);
  EXPECT_EQ(windowClass.hbrBackground, ui::COLOR_WINDOW + 1);
  EXPECT_NE(ui::FindIcon(100), nullptr);
}

TEST(MainMenu, HasItsTwoPopupsWithMnemonicsAndSeparators) {
  const ui::TMenuResource* menu = ui::FindMenu(100);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> items;
  for (const auto& popup : menu->Popups) {
    items.push_back(ui::Win1251ToUtf8(popup.Text));
    for (const auto& item : popup.Items)
      items.push_back("  " + (item.Text != nullptr ? ui::Win1251ToUtf8(item.Text) : std::string("-")) + " " +
                      std::to_string(item.Id));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&Выбор", "  &Гексаграммы 101", "  &Кабалистика 102", "  &Сонник 103",
                                              "  - 0", "  &Выход 24340", "&Помощь", "  &Справка 104", "  - 0",
                                              "  &О программе 999"}));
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

TEST_F(OracleAppTest, CommandsReachTheirHandlersAndOtherIdsDoNothing) {
  screen.Transcript.clear();
  screen.DialogAnswers = {scripted::CloseBox(), scripted::Cancel()};
  window->Command(999);
  window->Command(104);
  window->Command(0);
  window->Command(12345);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{"dialog 100 closed -> 2", "dialog 200 -> 2"}));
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
                    font.lfFaceName + " " + std::to_string(font.lfHeight) + " color " + std::to_string(textColor) +
                    " back " + std::to_string(backColor));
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
    EXPECT_EQ(dc.Calls, (std::vector<std::string>{"text 130,45 Веданор Courier 45 color 39830 back 16777215",
                                                   "icon 100 at 3,3", "icon 100 at 407,3"}));
    EXPECT_EQ(window->BannerColor, 0x9B96u);
    EXPECT_EQ(dc.SelectedFont, before);
    EXPECT_EQ(ui::LiveGdiObjects(), liveObjects);
  }
}

}  // namespace
