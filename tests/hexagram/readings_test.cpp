#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hexagram/readings.h"
#include "ui/win1251.h"

namespace {

using hexagram::BuildHexagramReading;
using hexagram::ReadingBuffer;
using hexagram::ReadingLines;

struct TReadingRow {
  int Number;
  int Lines;
  int Characters;  // CR LF counted as two, the zero not counted
  const char* FirstLine;  // UTF-8
};

// Written out here, apart from the program's texts, so a slip in either shows.
const std::vector<TReadingRow> ReadingTable = {
    {1, 11, 641, " Символ состоит из шести черт \"ян\". Добрый знак. Это муж-"},
    {2, 10, 545, " Боги пробудили Мать-Землю. Трудитесь усердно, и через два"},
    {3, 9, 483, " Одна из самых злосчастных комбинаций. За что бы Вы ни"},
    {4, 10, 531, " Все вокруг Вы видите, будто сквозь некую пелену, но она"},
    {5, 12, 713, " Ждите и собирайтесь с силами,очень скоро они Вам понадо-"},
    {6, 9, 482, " Вы ощущаете дисгармонию. Назревает конфликт. Ведите се-"},
    {7, 10, 572, " Эта гексаграмма символизирует сознательное  уединение."},
    {8, 8, 445, " Самое худшее уже позади, но кое-какие трудные проблемы"},
    {9, 10, 571, " Везение, успех не слишком-то характерны для вашего ны-"},
    {10, 9, 499, " В настоящее время Ваше поведение должно быть подчеркну-"},
    {11, 9, 509, " Сейчас, когда счастье благоволит Вам и карьера Ваша про-"},
    {12, 9, 504, " Вам многое неясно, волнуют проблемы общественной жизни."},
    {13, 8, 444, " Куда бы Вы ни отправились, попадете в хорошее общество."},
    {14, 8, 423, " Солнце светит ярко. Это означает, что Вы ощущаете себя"},
    {15, 11, 616, " До самой земли склонилась ветвь дерева под тяжестью сне-"},
    {16, 10, 532, " Ваше солнце вот-вот взойдет, удача на подходе, вы ждали"},
    {17, 8, 456, " Время более подходит для упрочнения руководящих позиций,"},
    {18, 11, 577, " Вы станете участником ряда перемен и преобразований в"},
    {19, 9, 490, " За что бы Вы ни взялись сейчас, Вас ждет успех. И чем"},
    {20, 11, 641, " Будьте готовы к неприятному сюрпризу. Постарайтесь рас-"},
    {21, 12, 683, " Что-то мучает Вас, Вы чувствуете себя несчастным.Попро-"},
    {22, 8, 423, " Данная гексаграмма благоприятна только для дел, имеющих"},
    {23, 7, 408, " В ближайшем будущем Вас ожидают крупные перемены. Сей-"},
    {24, 11, 605, " Вам кажется, что Вы совершенно запутались в окружающей"},
    {25, 7, 383, " Господствует единство ясности и простоты, которое и прине-"},
    {26, 8, 441, " Не тратьте понапрасну силы, в Вашей судьбе наступила \"па-"},
    {27, 6, 297, " Вы слишком много говорите и слишком много едите. Не "},
    {28, 8, 454, " Вы ощущаете себя очень счастливым. Желательно взять се-"},
    {29, 10, 580, " Одна из четырех наихудших комбинаций. В настоящее время"},
    {30, 9, 530, " Внешне все обстоит превосходно,но в действительности это"},
    {31, 8, 444, " Душевному состоянию, в котором Вы пребываете, обычно со-"},
    {32, 7, 381, " Вы разрываетесь на части,пытаясь двигаться сразу в двух"},
    {33, 6, 330, " Вы только выиграете, если немного сдержите себя. Напо-"},
    {34, 8, 430, " Вы стремитесь на передний план слишком активно, более,"},
    {35, 8, 445, " Удача на подходе. Вас ждут уважение и признание, на кото-"},
    {36, 8, 447, " В настоящее время Вам сопутствует удача, но не будьте слиш-"},
    {37, 6, 335, " Ваше место там, куда тянет сердце,там же Вас ждет и бла-"},
    {38, 9, 522, " Эта гексаграмма означает, что данный период Вашей жизни"},
    {39, 9, 479, " Одна из самых худших гексаграмм. Чем больше  усилий  Вы"},
    {40, 8, 455, " Вы пережили долгий период беспокойства и неприятностей."},
    {41, 7, 405, " То, что Вы сегодня отдаете другим, завтра судьба возвра-"},
    {42, 8, 446, " Время благоприятствует  выдающимся личностям, но  и для"},
    {43, 8, 419, " В настоящий период Вы удачливы,но легко может случиться,"},
    {44, 7, 377, " Хорошо, если характерной чертой Вашего  нынешнего пове-"},
    {45, 8, 456, " Все, что Вы сделаете в этот период, за  что приметесь, завер-"},
    {46, 9, 520, " То, над чем Вы трудитесь уже долгое время, наконец даст"},
    {47, 8, 442, " Одна из четырех наихудших гексаграмм. Это не тот период,"},
    {48, 10, 540, " Хорошо, если Вы протянете другим руку помощи, даже если"},
    {49, 8, 417, " Все вокруг Вас пребывает сейчас в движении, все  меня-"},
    {50, 10, 546, " Эта гексаграмма имеет для Вас позитивное значение, если"},
    {51, 10, 580, "  Вы близки к успеху, но кто-то прилагает силы, чтобы по-"},
    {52, 9, 490, " В настоящее время прогресс в делах проблематичен. Очеви-"},
    {53, 7, 403, " Если Вы будете продвигаться вперед, тщательно продумывая"},
    {54, 7, 398, " Всегда и  во всем будьте осторожны, особенно в любовных"},
    {55, 10, 576, " Эта гексаграмма символизирует осеннюю жатву, сбор бога-"},
    {56, 8, 439, " Есть все предпосылки для успеха в делах. Успешно прой-"},
    {57, 9, 518, " Положение Ваше запутано, и в данный момент не так про-"},
    {58, 8, 440, " Счастье уже на пути к Вам, оно развеет нынешнее подавлен-"},
    {59, 9, 497, " После долгого периода неудач вновь восходит солнце успе-"},
    {60, 10, 552, " Ваше время пришло, активно принимайтесь за дело, но, ра-"},
    {61, 10, 556, " Работать не одному, а в сотрудничестве  с  другими для"},
    {62, 8, 431, " Возможно, Вы разочаруетесь в том, кого  любите, но  не"},
    {63, 8, 449, " Если Вы поссоритесь с кем-либо, срочно обратитесь к тре-"},
    {64, 6, 329, " Удача, которая отметит все Ваши дела, стоит на пороге. Но"},
};

// The texts are Windows-1251, one byte a character.
bool IsSmallLetter(unsigned char c) { return c >= 0xE0 || c == 0xB8; }
bool IsLetter(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8 || (c < 0x80 && std::isalpha(c)); }

std::string Utf8(const std::string& win1251) { return ui::Win1251ToUtf8(win1251); }

std::string Joined(std::int16_t number) {
  std::string text;
  for (const char* line : ReadingLines(number)) text += line;
  return text;
}

// The words of the lines after the first, a word split at a line end put back
// together (a word that starts in the first line is left out).
std::vector<std::string> LaterWords(std::int16_t number) {
  const auto lines = ReadingLines(number);
  std::vector<std::string> words;
  std::string word;
  bool wordInFirstLine = false;
  auto finish = [&] {
    if (!word.empty() && !wordInFirstLine) words.push_back(Utf8(word));
    word.clear();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    const bool split = line.size() >= 2 && line.back() == '-' && IsLetter(static_cast<unsigned char>(line[line.size() - 2]));
    if (split) line.pop_back();
    for (unsigned char c : line) {
      if (IsLetter(c)) {
        if (word.empty()) wordInFirstLine = i == 0;
        word += static_cast<char>(c);
      } else {
        finish();
      }
    }
    if (!split) finish();
  }
  finish();
  return words;
}

TEST(HexagramReadings, EachMatchesItsRowAndTheLineForm) {
  ASSERT_EQ(ReadingTable.size(), 64u);
  for (const auto& row : ReadingTable) {
    SCOPED_TRACE("reading " + std::to_string(row.Number));
    const auto number = static_cast<std::int16_t>(row.Number);
    const auto lines = ReadingLines(number);
    ASSERT_EQ(static_cast<int>(lines.size()), row.Lines);
    ASSERT_GE(lines.size(), 6u);
    ASSERT_LE(lines.size(), 12u);
    EXPECT_EQ(Utf8(lines[0]), row.FirstLine);
    EXPECT_EQ(static_cast<int>(Joined(number).size()), row.Characters);

    const std::string first = lines[0];
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos);
    const std::size_t leading = first.find_first_not_of(' ');
    EXPECT_EQ(leading, row.Number == 51 ? 2u : 1u) << "spaces before the first word";

    for (std::size_t i = 1; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + Utf8(lines[i]));
      const std::string line = lines[i];
      ASSERT_GE(line.size(), 2u);
      EXPECT_EQ(line.substr(0, 2), "\r\n");
      const std::string body = line.substr(2);
      EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos);
      const bool last = i + 1 == lines.size();
      if (last) {
        EXPECT_GE(body.size(), 5u);
        EXPECT_LE(body.size(), 56u);
        ASSERT_FALSE(body.empty());
        EXPECT_EQ(body.back(), row.Number == 14 ? '!' : '.');
      } else {
        EXPECT_GE(body.size(), 51u);
        EXPECT_LE(body.size(), 62u);
      }
    }

    // A word split at a line end goes on in small letters at the next line's start.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string line = lines[i];
      if (line.size() < 2 || line.back() != '-' || !IsLetter(static_cast<unsigned char>(line[line.size() - 2])))
        continue;
      SCOPED_TRACE("after line " + std::to_string(i + 1) + ": " + Utf8(line));
      const std::string next = lines[i + 1];
      ASSERT_GT(next.size(), 2u);
      EXPECT_TRUE(IsSmallLetter(static_cast<unsigned char>(next[2]))) << Utf8(next);
    }
  }
}

TEST(HexagramReadings, TogetherHoldTheirTotalsAndShareNothing) {
  int lineCount = 0;
  std::size_t characters = 0;
  std::map<std::string, int> readingOfLine;
  std::set<std::string> texts;
  for (std::int16_t number = 1; number <= 64; ++number) {
    const auto lines = ReadingLines(number);
    lineCount += static_cast<int>(lines.size());
    for (const char* line : lines) {
      const auto [where, added] = readingOfLine.emplace(line, number);
      EXPECT_TRUE(added || where->second == number)
          << "readings " << where->second << " and " << number << " share " << Utf8(line);
    }
    const std::string text = Joined(number);
    characters += text.size();
    EXPECT_TRUE(texts.insert(text).second) << "reading " << number << " repeats another";
  }
  EXPECT_EQ(lineCount, 557);
  EXPECT_EQ(characters, 30972u);
}

TEST(HexagramReadings, AddressTheReaderAsCapitalVy) {
  // The first lines are fixed as they are (9 and 16 have a small "вы"); the rest is ours.
  const std::set<std::string> smallForms = {"вы",    "вас",    "вам",    "вами",  "ваш",   "ваша",
                                            "ваше",  "ваши",   "вашего", "вашей", "вашему", "вашим",
                                            "вашими", "ваших", "вашу",   "вашем"};
  const std::set<std::string> familiar = {"ты",  "тебя", "тебе",  "тобой", "твой",  "твоя", "твое",
                                          "твоё", "твои", "твоего", "твоей", "твоих", "Ты",   "Тебе",
                                          "Тебя", "Твой", "Твоя",  "Твое",  "Твои"};
  for (std::int16_t number = 1; number <= 64; ++number) {
    SCOPED_TRACE("reading " + std::to_string(number));
    for (const auto& word : LaterWords(number)) {
      EXPECT_FALSE(smallForms.contains(word)) << word;
      EXPECT_FALSE(familiar.contains(word)) << word;
    }
  }
}

TEST(BuildHexagramReading, FillsTheBufferWithTheJoinedLinesEveryTime) {
  for (std::int16_t number = 1; number <= 64; ++number) {
    SCOPED_TRACE("reading " + std::to_string(number));
    // Marks from a text that was never there; the building must not go on from them.
    std::memset(ReadingBuffer, '#', sizeof ReadingBuffer - 1);
    ReadingBuffer[sizeof ReadingBuffer - 1] = '\0';
    BuildHexagramReading(number);
    const std::string once(ReadingBuffer);
    EXPECT_EQ(once, Joined(number));
    BuildHexagramReading(number);
    EXPECT_EQ(std::string(ReadingBuffer), once);
  }
}

TEST(BuildHexagramReading, TheLongestFitsWholeAndAShortOneAfterItLeavesNoTrace) {
  // 5 is the longest reading, 27 the shortest.
  BuildHexagramReading(5);
  ASSERT_GE(sizeof ReadingBuffer, 714u);
  EXPECT_EQ(std::strlen(ReadingBuffer), 713u);
  EXPECT_EQ(Utf8(ReadingBuffer), Utf8(Joined(5)));
  EXPECT_EQ(ReadingBuffer[713], '\0');

  BuildHexagramReading(27);
  EXPECT_EQ(std::strlen(ReadingBuffer), 297u);
  EXPECT_EQ(Utf8(ReadingBuffer), Utf8(Joined(27)));
}

TEST(BuildHexagramReading, LeavesTheBufferAsItWasForANumberWithoutReading) {
  const std::vector<std::int16_t> numbers = {0, 65, -1, -64, std::numeric_limits<std::int16_t>::min(),
                                             std::numeric_limits<std::int16_t>::max()};
  for (const auto number : numbers) {
    SCOPED_TRACE("number " + std::to_string(number));
    EXPECT_TRUE(ReadingLines(number).empty());
    BuildHexagramReading(12);
    // Marks past the zero show a write anywhere in the buffer.
    std::memset(ReadingBuffer + std::strlen(ReadingBuffer) + 1, '#',
                sizeof ReadingBuffer - std::strlen(ReadingBuffer) - 1);
    const std::string before(ReadingBuffer, sizeof ReadingBuffer);
    BuildHexagramReading(number);
    EXPECT_EQ(std::string(ReadingBuffer, sizeof ReadingBuffer), before);
  }
}

}  // namespace
