#include <gtest/gtest.h>

#include <set>

#include "hexagram/casting.h"
#include "hexagram/generator.h"
#include "hexagram/readings.h"
#include "tests/scripted/scripted_screen.h"
#include "ui/win1251.h"

using namespace ui::literals;

namespace {

TEST(Generator, ReplaysTheWorkedExampleFromTheClock) {
  hexagram::SetClock([] { return hexagram::TTimeOfDay{13, 45, 30, 25}; });
  hexagram::Randomize();
  hexagram::SetClock(nullptr);
  EXPECT_EQ(hexagram::Seed, 504958253u);
  const std::uint32_t seeds[] = {1387296226u, 1498076523u, 1473861400u};
  const std::uint16_t draws[] = {32, 34, 34};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(hexagram::Random(100), draws[i]);
    EXPECT_EQ(hexagram::Seed, seeds[i]);
  }
}

TEST(Generator, DrawsStayBelowTheirRange) {
  hexagram::Seed = 0xFFFFFFFFu;
  for (int i = 0; i < 10000; ++i) ASSERT_LT(hexagram::Random(100), 100);
  hexagram::Seed = 0;
  EXPECT_EQ(hexagram::Random(1), 0);
}

TEST(Generator, TheLocalClockGivesATimeOfDay) {
  const hexagram::TTimeOfDay t = hexagram::LocalTimeOfDay();
  EXPECT_GE(t.Hour, 0);
  EXPECT_LT(t.Hour, 24);
  EXPECT_LT(t.Minute, 60);
  EXPECT_LT(t.Second, 61);
  EXPECT_GE(t.Hundredths, 0);
  EXPECT_LT(t.Hundredths, 100);
}

TEST(Coins, FiftyIsStillOneAndFiftyOneIsTwo) {
  EXPECT_EQ(hexagram::CoinFromDraw(0), 1);
  EXPECT_EQ(hexagram::CoinFromDraw(50), 1);
  EXPECT_EQ(hexagram::CoinFromDraw(51), 2);
  EXPECT_EQ(hexagram::CoinFromDraw(99), 2);
}

TEST(Coins, ALineIsSolidExactlyWhenTwoCoinsAreTwo) {
  for (std::int16_t a = 1; a <= 2; ++a)
    for (std::int16_t b = 1; b <= 2; ++b)
      for (std::int16_t c = 1; c <= 2; ++c) {
        const std::int16_t coins[3] = {a, b, c};
        EXPECT_EQ(hexagram::LineFromCoins(coins), a + b + c >= 5 ? hexagram::Solid : hexagram::Broken)
            << a << b << c;
      }
}

TEST(Trigrams, TheBottomLineWeighsMost) {
  const std::int16_t S = hexagram::Solid, B = hexagram::Broken;
  const std::int16_t lines[8][3] = {{S, S, S}, {S, S, B}, {S, B, S}, {S, B, B},
                                    {B, S, S}, {B, S, B}, {B, B, S}, {B, B, B}};
  for (int code = 1; code <= 8; ++code)
    EXPECT_EQ(hexagram::TrigramCode(lines[code - 1][0], lines[code - 1][1], lines[code - 1][2]), code);
}

TEST(HexagramTable, EveryLinePatternReachesADifferentHexagram) {
  hexagram::InitHexagramTable();
  std::set<int> seen;
  for (int pattern = 0; pattern < 64; ++pattern) {
    std::int16_t line[7];
    for (int k = 1; k <= 6; ++k) line[k] = (pattern >> (k - 1)) & 1 ? hexagram::Broken : hexagram::Solid;
    const int upper = hexagram::TrigramCode(line[4], line[5], line[6]);
    const int lower = hexagram::TrigramCode(line[1], line[2], line[3]);
    const int number = hexagram::HexagramTable[upper - 1][lower - 1];
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 64);
    seen.insert(number);
  }
  EXPECT_EQ(seen.size(), 64u);
  // Solid below, broken above is 11; the reverse 12.
  EXPECT_EQ(hexagram::HexagramTable[8 - 1][1 - 1], 11);
  EXPECT_EQ(hexagram::HexagramTable[1 - 1][8 - 1], 12);
  const int row3[8] = {14, 38, 30, 21, 50, 64, 56, 35};
  for (int lower = 1; lower <= 8; ++lower) EXPECT_EQ(hexagram::HexagramTable[3 - 1][lower - 1], row3[lower - 1]);
}

const std::string Introduction =
    R"(box main 0x40 " Гексаграммы" "  "Сеанс" начинается с того, что Вы мысленно формулируете\r\n)"
    R"(вопрос, на который ждёте ответа. Компьютер 6 раз имити-\r\n)"
    R"(рует подбрасывание монет. Вам нужно лишь нажать клавишу,\r\n)"
    R"(чтобы остановить генерацию случайных результатов. По полу-\r\n)"
    R"(ченным данным компьютер строит гексаграммы и определяет\r\n)"
    R"(ответ. \r\n)"
    R"( В течении одного "сеанса" не задавайте один и тот же вопрос,\r\n)"
    R"(даже если ответом Вы не удовлетворены или он кажется Вам\r\n)"
    R"(слишком мрачным.")";
const std::string Prompt = R"(box main 0x30 " Внимание!" "Мысленно сформулируйте вопрос и нажмите "Ok".")";
const std::string Warning =
    R"(box main 0x10 " Внимание!" "  Если Вам выпала гексаграмма под номером 3, 29, 39\r\n)"
    R"(или 47, ни в коем случае не расстраивайтесь, а примите\r\n)"
    R"(во внимание содержащиеся в тексте рекомендации.")";

std::string ReadingBox(std::int16_t number) {
  std::string text;
  for (const char* line : hexagram::ReadingLines(number)) text += line;
  return R"(box main 0x40 " Гексаграммы" ")" + scripted::Visible(text.c_str()) + "\"";
}

class CastingTest : public testing::Test {
 protected:
  CastingTest() {
    screen.MainWindow = &window;
    hexagram::InitHexagramTable();
  }
  ~CastingTest() override { hexagram::SetClock(nullptr); }

  scripted::TScriptedScreen screen;
  ui::TApplication app;
  ui::TWindow window{nullptr, ""};
};

// Each line reads the clock once; these times give, from the bottom up,
// broken, solid, broken, broken, solid, broken: water over water, 29. The
// first line throws 2, 2, 2 and, thrown again after Esc, 1, 1, 1; the fourth
// 2, 2, 1 and, after the close box, 1, 1, 1.
int ClockCalls = 0;
hexagram::TTimeOfDay SteppingClock() {
  static const hexagram::TTimeOfDay times[] = {{9, 30, 0, 1}, {9, 30, 1, 1}, {9, 30, 2, 2},
                                               {9, 30, 3, 7}, {9, 30, 4, 0}, {9, 30, 5, 0}};
  return times[ClockCalls++ % 6];
}

TEST_F(CastingTest, AWholeCastingWithAnEscapedLineAndAnUnluckyHexagram) {
  ClockCalls = 0;
  hexagram::SetClock(&SteppingClock);
  screen.DialogAnswers = {scripted::Cancel(), scripted::Ok(), scripted::Ok(), scripted::Ok(),
                          scripted::CloseBox(), scripted::Ok(), scripted::Ok(), scripted::Ok()};
  hexagram::CMHexagrams(window);

  EXPECT_EQ(ClockCalls, 6);  // the escaped line is thrown again without reseeding
  EXPECT_EQ(screen.Transcript,
            (std::vector<std::string>{
                Introduction, Prompt,
                "dialog 300 -> 2", "dialog 300 -> 1",  // line 1, Esc, then OK
                "dialog 300 -> 1", "dialog 300 -> 1",
                "dialog 300 closed -> 2", "dialog 300 -> 1",  // line 4, the close box, then OK
                "dialog 300 -> 1", "dialog 300 -> 1",
                R"(box main 0x40 " Гексаграммы" "__  __\r\n)"
                R"(_____      Верхняя гексаграмма\r\n)"
                R"(__  __\r\n)"
                R"(__  __\r\n)"
                R"(_____      Нижняя гексаграмма\r\n)"
                R"(__  __")",
                ReadingBox(29), Warning}));
  EXPECT_EQ(hexagram::LineValues[1], hexagram::Broken);
  EXPECT_EQ(hexagram::CoinValues[0], 6);
  EXPECT_EQ(hexagram::CoinValues[1], 6);
  EXPECT_EQ(hexagram::CoinValues[2], 29);
}

TEST_F(CastingTest, AStoppedClockThrowsTheSameLineSixTimes) {
  hexagram::SetClock([] { return hexagram::TTimeOfDay{13, 45, 30, 25}; });
  for (int i = 0; i < 6; ++i) screen.DialogAnswers.push_back(scripted::Ok());
  hexagram::CMHexagrams(window);
  ASSERT_EQ(screen.Transcript.size(), 2u + 6u + 2u);
  EXPECT_EQ(screen.Transcript[8],
            R"(box main 0x40 " Гексаграммы" "__  __\r\n__  __      Верхняя гексаграмма\r\n__  __\r\n)"
            R"(__  __\r\n__  __      Нижняя гексаграмма\r\n__  __")");
  // Six broken lines are hexagram 2, which has no warning.
  EXPECT_EQ(screen.Transcript[9], ReadingBox(2));
}

TEST_F(CastingTest, AFailingDialogIsReportedAndTriedAgain) {
  hexagram::SetClock([] { return hexagram::TTimeOfDay{0, 0, 0, 0}; });
  screen.DialogAnswers = {scripted::Fail()};
  for (int i = 0; i < 6; ++i) screen.DialogAnswers.push_back(scripted::Ok());
  screen.BoxAnswers = {ui::IDYES};
  hexagram::CMHexagrams(window);
  ASSERT_GE(screen.Transcript.size(), 5u);
  EXPECT_EQ(screen.Transcript[2], "dialog 300 failed -1");
  EXPECT_EQ(screen.Transcript[3], R"(box none 0x14 "Application Error" "Error code = -1. Continue?")");
  EXPECT_EQ(screen.Transcript[4], "dialog 300 -> 1");
  EXPECT_EQ(screen.DialogAnswers.size(), 0u);
}

}  // namespace
