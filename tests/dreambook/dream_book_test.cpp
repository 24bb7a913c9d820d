/*
 * Checks the dream book from its texts up to its command. The keyword list is compared with an
 * order written out here, and the readings with quotations, with rules of form and with a
 * word-matching score that ties a reading to its keyword. The list and the readings share nothing
 * but the position, so much of the work goes into proving that position i means the same dream in
 * both. Program texts are Windows-1251 and the expected ones UTF-8, so one side is converted
 * before a comparison. The last tests run the dialog and the command on a scripted screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dreambook/dream_dialog.h"
#include "dreambook/keywords.h"
#include "dreambook/readings.h"
#include "resources/ids.h"
#include "tests/scripted/scripted_screen.h"
#include "ui/collection.h"
#include "ui/objects.h"
#include "ui/win1251.h"

namespace {

using dreambook::DreamReading;
using ui::Win1251ToUtf8;

// The order the list must show, written out here apart from the program's texts.
const std::vector<std::string> KeywordOrder = {
    "Арбузы",  // 0
    "Блины",  // 1
    "Болото",  // 2
    "Босым себя увидишь",  // 3
    "Бусы, жемчуг",  // 4
    "Варить кушанье",  // 5
    "Вино",  // 6
    "Вода",  // 7
    "Водку пить",  // 8
    "Волосы или усы",  // 9
    "Волосы расчесывать",  // 10
    "Волосы стричь",  // 11
    "Воробьи чирикают",  // 12
    "Ворона видеть",  // 13
    "Ворона что-то несет и уронила",  // 14
    "Гнездо птичье найти",  // 15
    "Голову повязывать лентами",  // 16
    "Голуби",  // 17
    "Гора",  // 18
    "Горькое есть",  // 19
    "Грибы",  // 20
    "Гром услышишь",  // 21
    "Гуси белые",  // 22
    "Двери",  // 23
    "Девочка маленькая",  // 24
    "Девушка",  // 25
    "Деньги бумажные",  // 26
    "Деньги медные, серебряные",  // 27
    "Дерево",  // 28
    "Доктор",  // 29
    "Дом новый",  // 30
    "Дорога",  // 31
    "Дорогой широкой идти",  // 32
    "Драка",  // 33
    "Дятел",  // 34
    "Женщина беременная",  // 35
    "Женщина нагая",  // 36
    "Замок",  // 37
    "Звёзды",  // 38
    "Зеркало",  // 39
    "Змея",  // 40
    "Зуб выпал",  // 41
    "Зубы",  // 42
    "Иголки",  // 43
    "Играть в карты",  // 44
    "Изгородь",  // 45
    "Камень",  // 46
    "Ключ найдёшь",  // 47
    "Колодец",  // 48
    "Кольцо",  // 49
    "Корова черная",  // 50
    "Кошка",  // 51
    "Кровь",  // 52
    "Кукушка кукует",  // 53
    "Ласточка",  // 54
    "Лес тёмный",  // 55
    "Летать",  // 56
    "Лошадь",  // 57
    "Луг зелёный",  // 58
    "Лук зелёный",  // 59
    "Лягушка",  // 60
    "Мальчика видеть",  // 61
    "Медведь",  // 62
    "Месяц",  // 63
    "Молния",  // 64
    "Молоко",  // 65
    "Муку видеть",  // 66
    "Мыться в бане",  // 67
    "Мясо крупных животных есть",  // 68
    "Нагим себя видеть",  // 69
    "Найти что-нибудь",  // 70
    "Напиться допьяна",  // 71
    "Обувь",  // 72
    "Овца",  // 73
    "Огонь, пожар",  // 74
    "Окно открытое",  // 75
    "Орёл",  // 76
    "Падать",  // 77
    "Пальцы рук",  // 78
    "Песни слушать",  // 79
    "Петух",  // 80
    "Петуха пение",  // 81
    "Печь, огонь в печи",  // 82
    "Плакать и горевать",  // 83
    "Платок",  // 84
    "Покойник",  // 85
    "Поле с урожаем",  // 86
    "Полотенце или полотно",  // 87
    "Постель, подушки",  // 88
    "Птицы поют",  // 89
    "Раненым себя видеть",  // 90
    "Река",  // 91
    "Рукавицы надевать",  // 92
    "Рыба",  // 93
    "Сад цветущий",  // 94
    "Сало видеть или есть",  // 95
    "Свадьба",  // 96
    "Свечу зажигать",  // 97
    "Смеяться",  // 98
    "Снег",  // 99
    "Собака",  // 100
    "Солнце",  // 101
    "Солома",  // 102
    "Сорока",  // 103
    "Сосновый бор",  // 104
    "Споткнуться",  // 105
    "Тюрьма",  // 106
    "Уж",  // 107
    "Улей",  // 108
    "Умершие родители",  // 109
    "Утка",  // 110
    "Хлеб кушаешь",  // 111
    "Цветы рвать",  // 112
    "Чернила",  // 113
    "Чулки вязать",  // 114
    "Шапка",  // 115
    "Шуба",  // 116
    "Ягоды, горох, бобы, орехи",  // 117
    "Яйца",  // 118
};

// Text that Windows-1251 cannot hold comes back empty, so a mistyped expectation shows up as a
// keyword that is not found.
std::string Cp1251(const std::string& utf8) {
  const auto text = ui::Utf8ToWin1251(utf8);
  return text ? *text : std::string();
}

// Collects the positions whose reading passes the test. Missing readings are skipped before the
// call, because turning the pointer into a string needs it to be non-null. The parameter is a
// plain function pointer, so a lambda passed here cannot capture anything.
std::set<int> Positions(bool (*holds)(const std::string&)) {
  std::set<int> found;
  for (std::int16_t i = 0; i < dreambook::KeywordCount; ++i)
    if (const char* reading = DreamReading(i); reading != nullptr && holds(reading)) found.insert(i);
  return found;
}

// Windows-1251 letters.
bool IsCapital(unsigned char c) { return (c >= 0xC0 && c <= 0xDF) || c == 0xA8 || (c >= 'A' && c <= 'Z'); }
// The capital and small "ё", 0xA8 and 0xB8, lie outside the block that starts at 0xC0 and need
// naming. The test for c < 0x80 keeps isalpha, which depends on the locale, away from the upper
// half.
bool IsLetter(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8 || (c < 0x80 && std::isalpha(c)); }
unsigned char Small(unsigned char c) {
  // In the main block a small letter lies 0x20 above its capital: "А" is 0xC0 and "а" 0xE0. "Ё" is
  // 0x10 below its small form and is handled apart.
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 0x20);
  if (c == 0xA8) return 0xB8;
  return static_cast<unsigned char>(std::tolower(c));
}

// Splits a text into words in small letters and keeps "ё" apart from "е", unlike Words below,
// because the spelling check needs the difference.
std::vector<std::string> SmallWords(const std::string& text) {
  // The last element is the word being built. A separator opens a new one if that word has
  // letters, so the comma and space in "Бусы, жемчуг" open one word and not two.
  std::vector<std::string> words(1);
  for (unsigned char c : text) {
    if (IsLetter(c))
      words.back() += static_cast<char>(Small(c));
    else if (!words.back().empty())
      words.emplace_back();
  }
  // Drops the word left open by closing punctuation; a text without letters gives an empty list.
  if (words.back().empty()) words.pop_back();
  return words;
}

// True when a word of the keyword and a word of the reading share a stem of
// four letters or more once "ё" is read as "е", but spell it differently.
bool SpellsEYoDifferently(const std::string& keyword, const std::string& reading) {
  // Small letters are enough here, since SmallWords has already lowered the capitals.
  const auto fold = [](unsigned char c) { return c == 0xB8 ? static_cast<unsigned char>(0xE5) : c; };
  for (const auto& a : SmallWords(keyword))
    for (const auto& b : SmallWords(reading)) {
      std::size_t common = 0;
      while (common < a.size() && common < b.size() &&
             fold(static_cast<unsigned char>(a[common])) == fold(static_cast<unsigned char>(b[common])))
        ++common;
      // The shared length was found with "ё" read as "е"; comparing the same stretch byte for byte
      // then shows whether the two letters were mixed. "тёмный" and "темный" agree over 6 letters
      // but differ in the second, so the answer is true.
      if (common >= 4 && a.compare(0, common, b, 0, common) != 0) return true;
    }
  return false;
}

// A sentence ends at ".", "!" or "?" that closes the text or comes before a
// capital, with or without a space: "т.д." inside a sentence does not end it.
int SentenceCount(const std::string& text) {
  // In "забеременеет.Если ... и т.д." the first stop counts because a capital follows, the one
  // after "т" does not because a small letter follows, and the last counts because it closes the
  // text: 2 sentences.
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '.' && text[i] != '!' && text[i] != '?') continue;
    std::size_t next = i + 1;
    while (next < text.size() && text[next] == ' ') ++next;
    // The test for the end comes first, so the text is not read past its last character.
    if (next == text.size() || IsCapital(static_cast<unsigned char>(text[next]))) ++count;
  }
  return count;
}

// Which keyword a reading belongs to, judged by its words alone, so that the
// check holds for any wording of a reading that names its dream. The rule,
// kept simple enough to follow by hand when a reading is rewritten:
// - A word is a run of letters, compared in small letters with "ё" read as "е".
// - Words about dreaming itself (сон, сне, снится, видеть, видишь, видит,
//   себя) and the small words и, или, в, во, с, на, к count on neither side.
// - Two words share a stem when they are equal, or agree in their first three
//   letters or more and differ after that in at most two letters of the
//   shorter word and three of the longer: "ворона" and "ворону", "гора" and
//   "гору", "кровь" and "крови" do; "луг" and "лук", "поле" and "полотенце"
//   do not.
// - The dream parts of a reading are what stands before each " - " (or ":"),
//   back to the previous ".", ";", "!", "?", " - " or ":".
// - A keyword scores against a reading by, in this order: the share of its
//   words that share a stem with a word of the reading; how many of its words
//   do; how many do so in the dream parts; and how close they come (a word
//   found whole counts 1, an inflected one the part of it that agrees).
// Every reading must score strictly best against its own keyword among all
// 119, so no two readings can change places unnoticed.
namespace stems {

// Narrower than IsLetter above: Latin letters do not belong to a word here and separate words as a
// space does.
bool IsWordLetter(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }

// Lowers capitals and reads "ё" as "е" in one step: "Е", 0xC5, and "Ё", 0xA8, both end as 0xE5.
// Keywords, readings and the left-out words all pass through it, so they can be compared byte by
// byte.
unsigned char Folded(unsigned char c) {
  if (c >= 0xC0 && c <= 0xDF) c = static_cast<unsigned char>(c + 0x20);
  if (c == 0xA8 || c == 0xB8) c = 0xE5;  // ё as е
  return c;
}

// Built at the first call and kept for later ones. The words are folded as Words folds its own, or
// the lookup there would miss them.
const std::set<std::string>& LeftOut() {
  static const std::set<std::string> words = [] {
    std::set<std::string> out;
    for (const char* word : {"сон", "сне", "снится", "видеть", "видишь", "видит", "себя", "и", "или", "в", "во", "с",
                             "на", "к"}) {
      const std::string text = ui::Utf8ToWin1251(word).value();
      std::string folded;
      for (unsigned char c : text) folded += static_cast<char>(Folded(c));
      out.insert(folded);
    }
    return out;
  }();
  return words;
}

// A word is dropped when it equals a left-out word as a whole: "видеть" goes, but "увидишь" in
// "Босым себя увидишь" stays and counts.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  auto finish = [&] {
    if (!word.empty() && !LeftOut().contains(word)) words.push_back(word);
    word.clear();
  };
  for (unsigned char c : text) {
    if (IsWordLetter(c))
      word += static_cast<char>(Folded(c));
    else
      finish();
  }
  // A text that ends in a letter, as the keywords do, has no separator to close its last word.
  finish();
  return words;
}

// "Вода чистая, прозрачная - к радости. Грязная и мутная вода - к несчастью, слезам." gives "Вода
// чистая, прозрачная" and "Грязная и мутная вода". What follows the last dash is the meaning and
// is not added. The hyphen of "кто-нибудь" has no spaces around it and does not split.
std::string DreamParts(const std::string& reading) {
  std::string parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < reading.size(); ++i) {
    const char c = reading[i];
    if (c == '.' || c == ';' || c == '!' || c == '?') {
      start = i + 1;
    } else if (c == ':' || reading.compare(i, 3, " - ") == 0) {
      // The added space keeps the last word of one part from running into the first word of the
      // next.
      parts += reading.substr(start, i - start) + " ";
      // A dash is found at the space before it, so two further on is the space after it, which
      // Words takes as a separator.
      start = i + 2;
    }
  }
  return parts;
}

// How much of keyword word w the reading word x has: 1 when whole, the agreeing
// part of w when x is an inflection of it, 0 when they share no stem.
double Closeness(const std::string& w, const std::string& x) {
  if (w == x) return 1.0;
  std::size_t p = 0;
  while (p < w.size() && p < x.size() && w[p] == x[p]) ++p;
  const std::size_t shorter = std::min(w.size(), x.size());
  const std::size_t longer = std::max(w.size(), x.size());
  // "ворона" and "ворону" agree in 5 of 6 letters and give 5/6. "луг" and "лук" agree in 2, too
  // few. "поле" and "полотенце" agree in 3, but 3 + 3 is less than the 9 letters of the longer, so
  // they give 0.
  if (p < 3 || p + 2 < shorter || p + 3 < longer) return 0.0;
  // Divided by the keyword's word and not the reading's, so exchanging the arguments can change
  // the result.
  return static_cast<double>(p) / static_cast<double>(w.size());
}

// The defaulted comparison goes through the fields in the order of their declaration, so that
// order is the ranking: a later field matters when the earlier ones are equal. Moving a field
// changes which keyword wins.
struct TScore {
  double Share = 0;
  int Found = 0;
  int FoundInDream = 0;
  // Settles ties such as the reading at 33: "Драка" and "Кровь" both have share 1, one word found
  // and one in the dream parts. "Драка" stands there whole and gets 1, while "кровь" against
  // "крови" gets 4/5.
  double Closeness = 0;
  auto operator<=>(const TScore&) const = default;
};

std::string Describe(const TScore& s) {
  return "share " + std::to_string(s.Share) + ", found " + std::to_string(s.Found) + ", in the dream " +
         std::to_string(s.FoundInDream) + ", closeness " + std::to_string(s.Closeness);
}

// For the reading at 7, "Вода" is found whole and gets share 1 and closeness 1. "Водку пить" finds
// one word of two: "водку" against "вода" agrees in 3 letters of 5, closeness 0.6, and "пить"
// matches nothing, so its share is 0.5 and it loses.
TScore Score(const std::string& keyword, const std::string& reading) {
  const std::vector<std::string> all = Words(reading);
  const std::vector<std::string> dream = Words(DreamParts(reading));
  std::vector<std::string> wanted;
  // A word repeated in the keyword counts once, or it would weigh double in the share and the
  // sums.
  for (const auto& w : Words(keyword))
    if (std::find(wanted.begin(), wanted.end(), w) == wanted.end()) wanted.push_back(w);
  TScore score;
  for (const auto& w : wanted) {
    double best = 0;
    for (const auto& x : all) best = std::max(best, Closeness(w, x));
    // A word without a match adds nothing here but still lowers the share, which divides by all
    // wanted words.
    if (best == 0) continue;
    ++score.Found;
    score.Closeness += best;
    for (const auto& x : dream)
      if (Closeness(w, x) > 0) {
        // Leaving the loop at the first match makes this a count of keyword words, not of their
        // occurrences in the reading.
        ++score.FoundInDream;
        break;
      }
  }
  // A keyword made up of left-out words alone would leave nothing to divide by; its share is 0.
  score.Share = wanted.empty() ? 0 : static_cast<double>(score.Found) / static_cast<double>(wanted.size());
  return score;
}

}  // namespace stems

class DreamKeywordsTest : public testing::Test {
 protected:
  // The index starts at 77 so that the tests can see InitDreamKeywords set it to 0. The record
  // must be declared before the collection, whose initializer fills it.
  dreambook::TDreamTransfer Transfer{nullptr, 77};
  // The fixture owns the collection; the record keeps a plain pointer to the same object.
  std::unique_ptr<ui::TStrCollection> Keywords = dreambook::InitDreamKeywords(Transfer);

  std::vector<std::string> Listed() const {
    std::vector<std::string> texts;
    for (int i = 0; i < Keywords->Count(); ++i) texts.push_back(Win1251ToUtf8(Keywords->At(i)));
    return texts;
  }
};

TEST_F(DreamKeywordsTest, HoldsTheKeywordsInListOrderWithTheFirstSelected) {
  // Checks the expected list itself first, so a line lost from it is not blamed on the program.
  ASSERT_EQ(KeywordOrder.size(), 119u);
  ASSERT_NE(Keywords, nullptr);
  EXPECT_EQ(Transfer.KeywordList, Keywords.get());
  EXPECT_EQ(Transfer.SelectedIndex, 0);
  // The room is exactly the number of keywords, so the filled list has no spare place.
  EXPECT_EQ(Keywords->Limit(), 119);
  EXPECT_EQ(Keywords->Delta(), 1);
  EXPECT_FALSE(Keywords->Duplicates);
  EXPECT_EQ(Listed(), KeywordOrder);
}

// At the fourth character "Зуб выпал" has a space, 0x20, and "Зубы" a letter, 0xC0 or above, so
// the space sorts first. "Петух" ends where "Петуха пение" goes on. The other two pairs are
// decided by a letter: "г" before "к" and "б" before "м".
TEST_F(DreamKeywordsTest, ASpaceAndAnEndSortBeforeALetter) {
  struct TPair {
    const char* Earlier;
    const char* Later;
    int Position;  // of Earlier
  };
  const std::vector<TPair> pairs = {
      {"Зуб выпал", "Зубы", 41},
      {"Петух", "Петуха пение", 80},
      {"Луг зелёный", "Лук зелёный", 58},
      {"Деньги бумажные", "Деньги медные, серебряные", 26},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.Earlier);
    int earlier = -1;
    int later = -1;
    // The converted text is a temporary that lives until the call returns, which is long enough
    // for a search.
    ASSERT_TRUE(Keywords->Search(Cp1251(pair.Earlier).c_str(), earlier));
    ASSERT_TRUE(Keywords->Search(Cp1251(pair.Later).c_str(), later));
    EXPECT_EQ(earlier, pair.Position);
    EXPECT_EQ(later, pair.Position + 1);
  }
}

TEST_F(DreamKeywordsTest, InsertingAKeywordAgainChangesNothing) {
  // Keeps the addresses and not the texts: a keyword replaced by an equal one would look the same
  // as text.
  const std::vector<const char*> before(
      [&] {
        std::vector<const char*> items;
        for (int i = 0; i < Keywords->Count(); ++i) items.push_back(Keywords->At(i));
        return items;
      }());
  // The first keyword, the last and one from the middle, position 80.
  for (const char* again : {"Арбузы", "Яйца", "Петух"}) {
    SCOPED_TRACE(again);
    const std::string copy = Cp1251(again);  // an equal text at another address
    Keywords->Insert(copy.c_str());
    ASSERT_EQ(Keywords->Count(), 119);
    // Both sides are char pointers, so this compares addresses. It also shows that the list did
    // not take over the copy, which ends with this turn of the loop.
    for (int i = 0; i < Keywords->Count(); ++i) EXPECT_EQ(Keywords->At(i), before[static_cast<unsigned>(i)]) << i;
  }
}

TEST(DreamReading, GivesTheQuotedReadingsWordForWord) {
  struct TQuoted {
    std::int16_t Position;
    const char* Reading;
  };
  // The spacing is part of the expectation: the missing space after "рыбу," at 93 and after the
  // semicolons at 42 must stay as written.
  const std::vector<TQuoted> quoted = {
      {0, "Арбузы - к болезни, тоске. Если арбузы гнилые - будешь долго болеть."},
      {2, "Болото - плакать будешь."},
      {7, "Вода чистая, прозрачная - к радости. Грязная и мутная вода - к несчастью, слезам."},
      {22, "Белые гуси - к снегу. Если гуси кричат - кто-нибудь умрёт, придется плакать."},
      {24, "Девочка маленькая - \"убыль\", один человек убудет из семьи."},
      {33, "Драка с участием того, кто видит сон - к приезду в дом гостя. Драка с пролитием крови - приедет "
           "кровный родственник."},
      {42, "Зубы здоровые - благополучие;черные - болезнь и бедность;чистить - неприятные разговоры;вырвать - "
           "разрыв отношений."},
      {55, "Темный лес - печаль, горе."},
      {63, "Если девушке снится, что месяц светит в окно, то у неё появится жених; если месяц полный - жених "
           "старый и нескоро."},
      {85, "Покойника видеть: летом к дождю, зимой к снегу."},
      {93, "Если женщине снится, что она поймала рыбу,она скоро забеременеет.Если поймала \"мужских\" рыб - "
           "родится мальчик и т.д."},
      {102, "Солома - будет \"содом\", шумная ссора."},
      {112, "Рвать цветы - хвалить будут."},
      {118, "Яйца - ссора."},
  };
  for (const auto& row : quoted) {
    SCOPED_TRACE("position " + std::to_string(row.Position));
    const char* reading = DreamReading(row.Position);
    // Fatal, because the conversion below needs a text to read.
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(Win1251ToUtf8(reading), row.Reading);
  }
}

TEST(DreamReading, EachNamesItsOwnKeywordBetterThanAnyOther) {
  std::vector<std::string> keywords;
  for (const auto& keyword : KeywordOrder) keywords.push_back(Cp1251(keyword));
  for (std::int16_t i = 0; i < dreambook::KeywordCount; ++i) {
    const char* reading = DreamReading(i);
    ASSERT_NE(reading, nullptr);
    const auto own = static_cast<std::size_t>(i);
    SCOPED_TRACE("position " + std::to_string(i) + " " + KeywordOrder[own] + ": " + Win1251ToUtf8(reading));
    const stems::TScore ownScore = stems::Score(keywords[own], reading);
    // Gives a clearer message for a reading that matches none of its keyword's words than the
    // comparisons below would.
    EXPECT_GT(ownScore.Found, 0) << "the reading names no word of its keyword";
    for (std::size_t other = 0; other < keywords.size(); ++other) {
      if (other == own) continue;
      const stems::TScore otherScore = stems::Score(keywords[other], reading);
      // Strictly less, so a tie fails as well. Rewording one reading can break this against any of
      // the other 118 keywords, and the message names the rival and both scores.
      EXPECT_LT(otherScore, ownScore) << "it names \"" << KeywordOrder[other] << "\" (" << stems::Describe(otherScore)
                                      << ") as well as its own (" << stems::Describe(ownScore) << ")";
    }
  }
}

TEST(DreamReading, EveryReadingHasTheBookForm) {
  // "Яйца - ссора." has 13 characters, one byte each in Windows-1251, which is also the lower
  // limit used below.
  const std::size_t shortest = std::strlen(DreamReading(118));
  for (std::int16_t i = 0; i < dreambook::KeywordCount; ++i) {
    SCOPED_TRACE("position " + std::to_string(i) + " " + KeywordOrder[static_cast<unsigned>(i)]);
    const char* reading = DreamReading(i);
    ASSERT_NE(reading, nullptr);
    const std::string text = reading;
    SCOPED_TRACE(Win1251ToUtf8(text));
    EXPECT_LE(text.size(), 116u);
    EXPECT_GE(text.size(), 13u);
    // The comparison is strict, so the shortest reading cannot be held against itself.
    if (i != 118) {
      EXPECT_GT(text.size(), shortest) << "118 is the shortest";
    }
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '.');
    const int sentences = SentenceCount(text);
    EXPECT_GE(sentences, 1);
    EXPECT_LE(sentences, 2);
    // The reading at 85, "Покойника видеть: летом к дождю, зимой к снегу.", parts dream and
    // meaning with a colon; the others do it with a dash.
    if (i == 85) {
      EXPECT_EQ(text.find(" - "), std::string::npos);
      EXPECT_NE(text.find(':'), std::string::npos);
    } else {
      EXPECT_NE(text.find(" - "), std::string::npos);
    }
  }
}

// Sets of positions are compared whole, so a reading that loses a feature fails, and so does
// another that gains it.
TEST(DreamReading, RemarksOnTheWholeTableHoldAtExactlyTheirPositions) {
  struct TRemark {
    const char* What;
    bool (*Holds)(const std::string&);
    std::set<int> Positions;
  };
  const std::vector<TRemark> remarks = {
      {"semicolons", [](const std::string& t) { return t.find(';') != std::string::npos; }, {31, 39, 42, 58, 63}},
      {"double quotes", [](const std::string& t) { return t.find('"') != std::string::npos; }, {24, 61, 93, 102}},
      {"110 to 116 bytes", [](const std::string& t) { return t.size() >= 110 && t.size() <= 116; },
       {23, 28, 30, 33, 42, 63, 72, 93}},
      {"a colon", [](const std::string& t) { return t.find(':') != std::string::npos; }, {85}},
  };
  for (const auto& remark : remarks) {
    SCOPED_TRACE(remark.What);
    EXPECT_EQ(Positions(remark.Holds), remark.Positions);
  }
}

// The difference runs both ways. At 55 the keyword has "тёмный" and the reading "Темный"; at 50
// the keyword "Корова черная" has no "ё", so it is the reading that has one. Evening out the
// spelling on one side changes this list.
TEST(DreamReading, KeywordAndReadingSpellEAndYoDifferentlyWhereListed) {
  std::set<int> differing;
  for (std::int16_t i = 0; i < dreambook::KeywordCount; ++i)
    if (const char* reading = DreamReading(i);
        reading != nullptr && SpellsEYoDifferently(Cp1251(KeywordOrder[static_cast<unsigned>(i)]), reading))
      differing.insert(i);
  EXPECT_EQ(differing, (std::set<int>{14, 47, 50, 55, 58, 59}));
}

TEST(DreamReading, HasNoneOutsideTheList) {
  // One step past either end, one further on, and the limits of the type, where an index check
  // that overflows would go wrong.
  const std::vector<std::int16_t> positions = {-1, 119, 120, std::numeric_limits<std::int16_t>::min(),
                                               std::numeric_limits<std::int16_t>::max()};
  for (const auto position : positions) {
    SCOPED_TRACE("position " + std::to_string(position));
    EXPECT_EQ(DreamReading(position), nullptr);
  }
}

// Every position a list box selection can hand over, all 65,536 of them:
// nothing outside the list, and inside it one whole printable line of its
// own, the same each time it is asked for.
TEST(DreamReading, EverySixteenBitPositionGivesItsOwnReadingOrNone) {
  std::set<std::string> texts;
  int inside = 0;
  // Counted in an int: a 16-bit counter could not go past 32767, so the condition would hold for
  // ever.
  for (int value = std::numeric_limits<std::int16_t>::min(); value <= std::numeric_limits<std::int16_t>::max(); ++value) {
    const auto position = static_cast<std::int16_t>(value);
    const char* reading = DreamReading(position);
    if (position < 0 || position >= dreambook::KeywordCount) {
      // Fatal checks stop at the first bad position; otherwise one mistake could be reported tens
      // of thousands of times.
      ASSERT_EQ(reading, nullptr) << "position " << position;
      continue;
    }
    ++inside;
    ASSERT_NE(reading, nullptr) << "position " << position;
    // Compares addresses: a second call has to give the same stored text, not an equal copy.
    ASSERT_EQ(DreamReading(position), reading) << "position " << position;
    const std::string text = reading;
    ASSERT_GE(text.size(), 13u) << "position " << position;
    ASSERT_LE(text.size(), 116u) << "position " << position;
    ASSERT_EQ(text.back(), '.') << "position " << position;
    for (const char c : text) {
      // Where char is signed, Cyrillic letters are negative and would fail the test for 0x20
      // without this conversion.
      const auto code = static_cast<unsigned char>(c);
      // Shuts out control characters, the delete character 0x7F, and 0x98, which Windows-1251
      // leaves without a character.
      ASSERT_TRUE(code >= 0x20 && code != 0x7F && code != 0x98) << "position " << position << " code " << int(code);
    }
    texts.insert(text);
  }
  EXPECT_EQ(inside, 119);
  // A set keeps equal texts once, so 119 entries mean that no two positions share a reading.
  EXPECT_EQ(texts.size(), 119u);
}

class DreamBookCommandTest : public testing::Test {
 protected:
  // The window is made directly and not by the screen, so the screen is told that it is the main
  // one; the transcripts below call it "main".
  DreamBookCommandTest() { Screen.MainWindow = &Window; }

  scripted::TScriptedScreen Screen;
  ui::TApplication App;
  ui::TWindow Window{nullptr, ""};
  dreambook::TDreamTransfer Transfer{};
  std::unique_ptr<ui::TStrCollection> Keywords = dreambook::InitDreamKeywords(Transfer);
};

// Sets the dialog up without showing it, so the list box can be examined before an answer closes
// it.
TEST_F(DreamBookCommandTest, TheListShowsTheCollectionAndSelectsTheRememberedKeyword) {
  Transfer.SelectedIndex = 112;
  dreambook::TDreamDialog dialog(&Window, res::dlg_DreamBook);
  // Must be set before SetupWindow, which fills the list and its selection from this record.
  dialog.TransferBuffer = &Transfer;
  dialog.SetupWindow();
  // Gives null both for a missing control and for one of another class; the next line stops the
  // test in either case.
  auto* list = dynamic_cast<ui::TListBox*>(dialog.FindControl(res::id_Keywords));
  ASSERT_NE(list, nullptr);
  std::vector<std::string> shown;
  for (const char* item : list->Items) shown.push_back(Win1251ToUtf8(item));
  EXPECT_EQ(shown, KeywordOrder);
  EXPECT_EQ(list->Selection, 112);
}

// OK records the dialog, a repaint and then the reading; Cancel and the close box record the
// dialog alone and leave the selection as it was. With nothing selected, OK stores -1, shows no
// reading, and the next opening starts from -1.
TEST_F(DreamBookCommandTest, WholeUsesOfTheCommand) {
  const std::string first = "dialog 170 list 119 selected 0";
  // The flags 0x40 are the platform's information icon with a single OK button.
  const std::string box = "box main 0x40 \" Сонник\" ";
  struct TSession {
    const char* Name;
    std::vector<scripted::TDialogAnswer> Answers;  // one use of the command each
    std::deque<int> BoxAnswers;
    std::vector<std::string> Transcript;
    // The index left in the record after the last use, which a further opening would start from.
    int SelectedAfter;
  };
  const std::vector<TSession> sessions = {
      {"OK on the first opening",
       {scripted::Ok()},
       {},
       {first + " -> 1", "repaint main erase",
        box + "\"Арбузы - к болезни, тоске. Если арбузы гнилые - будешь долго болеть.\""},
       0},
      {"the last keyword, then chosen again at the next opening",
       {scripted::SelectOk(118), scripted::Ok()},
       {},
       {first + " -> 1", "repaint main erase", box + "\"Яйца - ссора.\"",
        "dialog 170 list 119 selected 118 -> 1", "repaint main erase", box + "\"Яйца - ссора.\""},
       118},
      {"a reading that turns the keyword round",
       {scripted::SelectOk(112)},
       {},
       {first + " -> 1", "repaint main erase", box + "\"Рвать цветы - хвалить будут.\""},
       112},
      {"Cancel on the first opening", {scripted::Cancel()}, {}, {first + " -> 2"}, 0},
      {"the close box on the first opening", {scripted::CloseBox()}, {}, {first + " closed -> 2"}, 0},
      {"Cancel and the close box keep the keyword last confirmed",
       {scripted::SelectOk(7), scripted::Cancel(), scripted::CloseBox(), scripted::Ok()},
       {},
       {first + " -> 1", "repaint main erase",
        box + "\"Вода чистая, прозрачная - к радости. Грязная и мутная вода - к несчастью, слезам.\"",
        "dialog 170 list 119 selected 7 -> 2", "dialog 170 list 119 selected 7 closed -> 2",
        "dialog 170 list 119 selected 7 -> 1", "repaint main erase",
        box + "\"Вода чистая, прозрачная - к радости. Грязная и мутная вода - к несчастью, слезам.\""},
       7},
      {"OK with nothing selected shows no reading",
       {scripted::SelectOk(-1), scripted::Ok()},
       {},
       {first + " -> 1", "repaint main erase", "dialog 170 list 119 selected -1 -> 1", "repaint main erase"},
       -1},
      {"a dialog that fails goes through the error box",
       {scripted::Fail(), scripted::Ok()},
       {ui::IDYES},
       {"dialog 170 failed -1", "box none 0x14 \"Application Error\" \"Error code = -1. Continue?\"",
        first + " -> 1", "repaint main erase",
        box + "\"Арбузы - к болезни, тоске. Если арбузы гнилые - будешь долго болеть.\""},
       0},
  };
  for (const auto& session : sessions) {
    SCOPED_TRACE(session.Name);
    Screen.Transcript.clear();
    Screen.DialogAnswers.assign(session.Answers.begin(), session.Answers.end());
    Screen.BoxAnswers = session.BoxAnswers;
    // Puts back the first keyword, so a session does not depend on the one before it.
    Transfer.SelectedIndex = 0;
    // One call for each dialog answer, all on the same record: after 7 is confirmed, a cancelled
    // use leaves 7 for the next opening.
    for (std::size_t use = 0; use < session.Answers.size(); ++use) dreambook::CMDreamBook(Window, Transfer);
    EXPECT_EQ(Screen.Transcript, session.Transcript);
    EXPECT_EQ(Transfer.SelectedIndex, session.SelectedAfter);
    EXPECT_TRUE(Screen.BoxAnswers.empty());
    // The command may change the selection but must leave the record pointing at the same
    // collection.
    EXPECT_EQ(Transfer.KeywordList, Keywords.get());
  }
}

}  // namespace
