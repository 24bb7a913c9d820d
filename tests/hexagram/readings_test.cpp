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
#include "tests/hexagram/oracle.h"
#include "ui/win1251.h"

namespace {

using hexagram::BuildHexagramReading;
using hexagram::ReadingBuffer;
using hexagram::ReadingLines;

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
  for (const auto& row : oracle::Readings) {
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

TEST(HexagramReadings, BreakTheirLinesBetweenWholeWords) {
  // The first lines are fixed as they are (18's ends in "в"); the rest is ours.
  // A screen reader and the narrow web screen join a word hyphenated at a line
  // end, so a compound's own hyphen there would be lost.
  const std::set<std::string> compoundFirst = {"кое", "по", "во", "из"};
  const std::set<std::string> compoundLast = {"то", "либо", "нибудь", "ка", "таки"};
  for (std::int16_t number = 1; number <= 64; ++number) {
    SCOPED_TRACE("reading " + std::to_string(number));
    const auto lines = ReadingLines(number);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string body = std::string(lines[i]).substr(2);
      SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + Utf8(body));
      const std::size_t space = body.rfind(' ');
      const std::string lastWord = body.substr(space == std::string::npos ? 0 : space + 1);
      if (i + 1 == lines.size()) {
        EXPECT_NE(space, std::string::npos) << "a last line of one word";
        continue;
      }
      EXPECT_FALSE(lastWord.size() == 1 && IsLetter(static_cast<unsigned char>(lastWord[0])))
          << "a one-letter word at the end";
      if (lastWord.size() < 2 || lastWord.back() != '-') continue;
      const std::string next = std::string(lines[i + 1]).substr(2);
      const std::string before = Utf8(lastWord.substr(0, lastWord.size() - 1));
      const std::string after = Utf8(next.substr(0, next.find_first_of(" ,.:;!?")));
      EXPECT_FALSE(compoundFirst.contains(before) || compoundLast.contains(after))
          << "a compound split at its hyphen: " << before << "-" << after;
    }
  }
}

TEST(BuildHexagramReading, FillsTheBufferWithTheJoinedLinesEveryTime) {
  for (const auto& row : oracle::Readings) {
    SCOPED_TRACE("reading " + std::to_string(row.Number));
    const auto number = static_cast<std::int16_t>(row.Number);
    // Marks from a text that was never there; the building must not go on from them.
    std::memset(ReadingBuffer, '#', sizeof ReadingBuffer - 1);
    ReadingBuffer[sizeof ReadingBuffer - 1] = '\0';
    BuildHexagramReading(number);
    const std::string once(ReadingBuffer);
    EXPECT_EQ(static_cast<int>(once.size()), row.Characters);
    EXPECT_EQ(Utf8(once.substr(0, once.find("\r\n"))), row.FirstLine);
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
