/*
 * Checks the coin casting from the clock up to the boxes on screen. The first tests take the
 * generator, the coin and line rules and the hexagram table one at a time, against fixed figures
 * and the oracle's tables. The fixture tests then run whole castings through CMHexagrams on a
 * scripted screen: a fake clock decides the coins, queued answers close the dialogs, and the
 * transcript, box texts and descriptions are compared afterwards. Clock, Seed, LineValues and
 * CoinValues are globals shared by the tests, so each casting sets its clock first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hexagram/casting.h"
#include "hexagram/generator.h"
#include "hexagram/readings.h"
#include "tests/hexagram/oracle.h"
#include "tests/scripted/scripted_screen.h"
#include "ui/win1251.h"

using namespace ui::literals;

namespace {

// The seed packs the time as four bytes, from the top: second, hundredths, hour, minute. Here 30,
// 25, 13, 45 are 0x1E190D2D, which is 504958253.
TEST(Generator, ReplaysTheWorkedExampleFromTheClock) {
  hexagram::SetClock([] { return hexagram::TTimeOfDay{13, 45, 30, 25}; });
  hexagram::Randomize();
  hexagram::SetClock(nullptr);
  EXPECT_EQ(hexagram::Seed, 504958253u);
  const std::uint32_t seeds[] = {1387296226u, 1498076523u, 1473861400u};
  const std::uint16_t draws[] = {32, 34, 34};
  // A call advances Seed first and scales the new value to the range: 1387296226 * 100 / 2^32 is
  // 32.3, so the draw is 32. The old seed would have given 11.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(hexagram::Random(100), draws[i]);
    EXPECT_EQ(hexagram::Seed, seeds[i]);
  }
}

TEST(Generator, DrawsStayBelowTheirRange) {
  hexagram::Seed = 0xFFFFFFFFu;
  for (int i = 0; i < 10000; ++i) ASSERT_LT(hexagram::Random(100), 100);
  // A range of 1 leaves 0 as the sole result, whatever the seed.
  hexagram::Seed = 0;
  EXPECT_EQ(hexagram::Random(1), 0);
}

TEST(Generator, TheLocalClockGivesATimeOfDay) {
  const hexagram::TTimeOfDay t = hexagram::LocalTimeOfDay();
  EXPECT_GE(t.Hour, 0);
  EXPECT_LT(t.Hour, 24);
  EXPECT_LT(t.Minute, 60);
  // A second of 60 is let through, since the C library's local time allows for a leap second.
  EXPECT_LT(t.Second, 61);
  EXPECT_GE(t.Hundredths, 0);
  EXPECT_LT(t.Hundredths, 100);
}

// Draws run from 0 to 99, so 51 of them give a 1 and 49 give a 2. Moving the boundary by one would
// change which lines come out of a given clock time.
TEST(Coins, FiftyIsStillOneAndFiftyOneIsTwo) {
  EXPECT_EQ(hexagram::CoinFromDraw(0), 1);
  EXPECT_EQ(hexagram::CoinFromDraw(50), 1);
  EXPECT_EQ(hexagram::CoinFromDraw(51), 2);
  EXPECT_EQ(hexagram::CoinFromDraw(99), 2);
}

// All eight throws are listed. Two or three coins of 2 make a solid line, so a sum of 5 or 6 is
// solid and 3 or 4 is broken; the order of the coins has no effect.
TEST(Coins, ALineIsSolidExactlyWhenTwoCoinsAreTwo) {
  const std::int16_t S = hexagram::Solid, B = hexagram::Broken;
  struct TCase {
    std::int16_t Coins[3];
    std::int16_t Line;
  };
  const TCase cases[] = {
      {{1, 1, 1}, B}, {{1, 1, 2}, B}, {{1, 2, 1}, B}, {{2, 1, 1}, B},
      {{1, 2, 2}, S}, {{2, 1, 2}, S}, {{2, 2, 1}, S}, {{2, 2, 2}, S},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hexagram::LineFromCoins(c.Coins), c.Line) << c.Coins[0] << c.Coins[1] << c.Coins[2];
}

// With a broken line counted as 1 and a solid one as 0, the lines weigh 4, 2 and 1 from the bottom
// up, and 1 is added. Water, broken, solid, broken, is 4 + 0 + 1 + 1 = 6.
TEST(Trigrams, TheBottomLineWeighsMost) {
  for (int code = 1; code <= 8; ++code) {
    const int* lines = oracle::TrigramLines[code - 1];
    EXPECT_EQ(hexagram::TrigramCode(static_cast<std::int16_t>(lines[0]), static_cast<std::int16_t>(lines[1]),
                                    static_cast<std::int16_t>(lines[2])),
              code);
  }
}

// The upper trigram picks the row and the lower one the column, both by code less one: water over
// water, 6 and 6, is cell [5][5] and holds 29. Swapping the indices would turn most hexagrams into
// others.
TEST(HexagramTable, HoldsTheBookNumberInEveryCell) {
  hexagram::InitHexagramTable();
  for (int upper = 1; upper <= 8; ++upper)
    for (int lower = 1; lower <= 8; ++lower)
      EXPECT_EQ(hexagram::HexagramTable[upper - 1][lower - 1], oracle::HexagramNumbers[upper - 1][lower - 1])
          << "upper " << upper << ", lower " << lower;
}

// In these raw strings \r\n is four visible characters, the way the transcript spells a line
// break, and inner quotes stand unescaped. The transcript is UTF-8, while box texts and
// descriptions are Windows-1251.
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

// A reading box's text against the figures of reading number: its length,
// its number of lines and its first line.
void ExpectReading(const std::string& text, int number) {
  SCOPED_TRACE("the reading of hexagram " + std::to_string(number));
  const oracle::TReadingRow& row = oracle::Readings[number - 1];
  // The length is taken before conversion, when a character is one byte; in UTF-8 the Cyrillic
  // letters would count twice. Both characters of each CR LF are included.
  EXPECT_EQ(static_cast<int>(text.size()), row.Characters);
  int lines = 1;
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, row.Lines);
  EXPECT_EQ(ui::Win1251ToUtf8(text.substr(0, text.find("\r\n"))), row.FirstLine);
}

// Members are built in order and destroyed in reverse, so the screen outlives the application and
// the window. The constructor fills the table that a casting looks its number up in; the
// destructor removes the fake clock so that it can't leak into a later test.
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
  // The remainder keeps a surplus call inside the array; the counter itself runs on, so the test
  // still notices it.
  return times[ClockCalls++ % 6];
}

TEST_F(CastingTest, AWholeCastingWithAnEscapedLineAndAnUnluckyHexagram) {
  ClockCalls = 0;
  hexagram::SetClock(&SteppingClock);
  // Eight answers serve six lines: the first and the fifth refuse a throw, and the OK after each
  // accepts the same line thrown again.
  screen.DialogAnswers = {scripted::Cancel(), scripted::Ok(), scripted::Ok(), scripted::Ok(),
                          scripted::CloseBox(), scripted::Ok(), scripted::Ok(), scripted::Ok()};
  hexagram::CMHexagrams(window);

  EXPECT_EQ(ClockCalls, 6);  // the escaped line is thrown again without reseeding
  // Two opening boxes, eight dialogs, then picture, reading and warning make 13 entries, five of
  // them boxes. These are assertions because the fixed indices below rely on them.
  ASSERT_EQ(screen.Transcript.size(), 13u);
  ASSERT_EQ(screen.BoxTexts.size(), 5u);
  ExpectReading(screen.BoxTexts[3], 29);
  const std::string reading = screen.Transcript[11];
  EXPECT_EQ(reading.rfind(R"(box main 0x40 " Гексаграммы" ")", 0), 0u) << reading;
  // The reading has been checked by its figures, so a marker takes its place and the whole
  // transcript can be compared in one go without quoting the text.
  screen.Transcript[11] = "the reading";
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
                "the reading", Warning}));
  // Only the picture is described, ян and инь from the top, and its trigrams.
  EXPECT_EQ(screen.BoxDescriptions,
            (std::vector<std::string>{"", "",
                                      "Гексаграмма, черты сверху вниз: инь, ян, инь, инь, ян, инь. Верхняя триграмма: "
                                      "Кань (вода); нижняя триграмма: Кань (вода)."_cp1251,
                                      "", ""}));
  EXPECT_EQ(hexagram::LineValues[1], hexagram::Broken);
  // After a casting CoinValues no longer holds coins but the upper code, the lower code and the
  // hexagram number.
  EXPECT_EQ(hexagram::CoinValues[0], 6);
  EXPECT_EQ(hexagram::CoinValues[1], 6);
  EXPECT_EQ(hexagram::CoinValues[2], 29);
}

// Line k of the pattern (bit k - 1) is broken when set. Each line reads the
// clock once: at 13:45:30.02 the coins are 1, 2, 2, a solid line, at
// 13:45:30.05 they are 1, 1, 2, a broken one.
int Pattern = 0;
hexagram::TTimeOfDay PatternClock() {
  const bool broken = (Pattern >> ClockCalls++) & 1;
  return {13, 45, 30, broken ? 5 : 2};
}

TEST_F(CastingTest, EveryLinePatternShowsItsPictureAndTheReadingOfItsHexagram) {
  hexagram::SetClock(&PatternClock);
  // The loop counts in the global itself, because PatternClock reads it from there.
  for (Pattern = 0; Pattern < 64; ++Pattern) {
    int line[7];
    for (int k = 1; k <= 6; ++k) line[k] = (Pattern >> (k - 1)) & 1 ? oracle::B : oracle::S;
    const int upper = oracle::CodeOf(line[4], line[5], line[6]);
    const int lower = oracle::CodeOf(line[1], line[2], line[3]);
    const int number = oracle::HexagramNumbers[upper - 1][lower - 1];
    SCOPED_TRACE("lines from the bottom " + std::to_string(line[1]) + std::to_string(line[2]) +
                 std::to_string(line[3]) + std::to_string(line[4]) + std::to_string(line[5]) +
                 std::to_string(line[6]) + ", hexagram " + std::to_string(number));
    // One screen serves all 64 castings, so its records are emptied each time to keep the indices
    // below valid.
    screen.Transcript.clear();
    screen.BoxTexts.clear();
    screen.BoxDescriptions.clear();
    for (int i = 0; i < 6; ++i) screen.DialogAnswers.push_back(scripted::Ok());
    ClockCalls = 0;
    hexagram::CMHexagrams(window);

    std::string picture;
    // Lines are cast from the bottom but drawn from the top, with each caption beside the middle
    // line of its trigram, 5 and 2.
    for (int k = 6; k >= 1; --k) {
      picture += line[k] == oracle::S ? "_____" : "__  __";
      if (k == 5) picture += "      Верхняя гексаграмма";
      if (k == 2) picture += "      Нижняя гексаграмма";
      if (k > 1) picture += "\\r\\n";  // as the transcript writes CR LF
    }
    const bool unlucky = oracle::IsUnlucky(number);
    // An unlucky number adds one box at the end, the warning, so the picture stays at entry 8 and
    // the reading at 9 either way.
    ASSERT_EQ(screen.BoxTexts.size(), unlucky ? 5u : 4u);
    ASSERT_EQ(screen.Transcript.size(), unlucky ? 11u : 10u);
    EXPECT_EQ(screen.Transcript[8], R"(box main 0x40 " Гексаграммы" ")" + picture + "\"");
    EXPECT_EQ(screen.Transcript[9].rfind(R"(box main 0x40 " Гексаграммы" ")", 0), 0u);
    ExpectReading(screen.BoxTexts[3], number);
    // The trigrams by the book's names: heaven, lake, fire, thunder, wind, water, mountain, earth.
    static const char* const names[] = {"Цянь (небо)", "Дуй (водоём)", "Ли (огонь)", "Чжэнь (гром)",
                                        "Сюнь (ветер)", "Кань (вода)", "Гэнь (гора)", "Кунь (земля)"};
    std::string said = "Гексаграмма, черты сверху вниз: ";
    for (int k = 6; k >= 1; --k) said += std::string(line[k] == oracle::S ? "ян" : "инь") + (k > 1 ? ", " : "");
    said += std::string(". Верхняя триграмма: ") + names[upper - 1] + "; нижняя триграмма: " + names[lower - 1] + ".";
    EXPECT_EQ(ui::Win1251ToUtf8(screen.BoxDescriptions[2]), said);
    if (unlucky) {
      EXPECT_EQ(screen.Transcript[10], Warning);
    }
    EXPECT_EQ(hexagram::CoinValues[0], upper);
    EXPECT_EQ(hexagram::CoinValues[1], lower);
    EXPECT_EQ(hexagram::CoinValues[2], number);
  }
}

TEST_F(CastingTest, AFailingDialogIsReportedAndTriedAgain) {
  hexagram::SetClock([] { return hexagram::TTimeOfDay{0, 0, 0, 0}; });
  screen.DialogAnswers = {scripted::Fail()};
  // Six OKs follow the failure, one for each line, and IDYES answers the question whether to
  // continue.
  for (int i = 0; i < 6; ++i) screen.DialogAnswers.push_back(scripted::Ok());
  screen.BoxAnswers = {ui::IDYES};
  hexagram::CMHexagrams(window);
  ASSERT_GE(screen.Transcript.size(), 5u);
  EXPECT_EQ(screen.Transcript[2], "dialog 300 failed -1");
  EXPECT_EQ(screen.Transcript[3], R"(box none 0x14 "Application Error" "Error code = -1. Continue?")");
  EXPECT_EQ(screen.Transcript[4], "dialog 300 -> 1");
  // An empty queue shows that the failed dialog was repeated for the same line: seven answers went
  // to six lines.
  EXPECT_EQ(screen.DialogAnswers.size(), 0u);
}

}  // namespace
