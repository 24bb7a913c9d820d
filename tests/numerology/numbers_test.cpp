/*
 * Checks the calculations behind the command one at a time: letters to values, names to a total,
 * the total to its digit sum, numbers to meanings and birth years to lists of years. The expected
 * results come from tables written out here or from a second way of calculating, not from the code
 * under test. The known numbers, the list of meanings and the fateful years are global, so the
 * fixtures fill or clear them before each test. Literals are UTF-8 and are converted on the way
 * into the code and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerology/fateful_years.h"
#include "numerology/letters.h"
#include "numerology/meanings.h"
#include "ui/win1251.h"

namespace {

using namespace numerology;

// Test data is written in UTF-8; the code sees Windows-1251.
std::string Cp(const std::string& utf8) {
  const auto text = ui::Utf8ToWin1251(utf8);
  // Throwing makes a mistyped test text fail at once. An ASSERT cannot stand here, because it
  // returns from the function without a value.
  if (!text) throw std::logic_error("no Windows-1251 form: " + utf8);
  return *text;
}

// Repeats a whole string, since one Russian letter is two bytes in UTF-8.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Letters ---------------------------------------------------------------------

struct TLetterCase {
  const char* Lower;
  const char* Upper;
  std::int16_t Value;
};

// "и" and "й" share the value 9; "ъ", "ы", "ь", "э" and "ё" have no row. The space does have one,
// with 0, which differs from having no value: a 0 is written for it, while a character without a
// row writes nothing.
const std::vector<TLetterCase> LetterRows = {
    {"а", "А", 1},   {"б", "Б", 2},   {"в", "В", 3},   {"г", "Г", 4},   {"д", "Д", 5},   {"е", "Е", 6},
    {"ж", "Ж", 7},   {"з", "З", 8},   {"и", "И", 9},   {"й", "Й", 9},   {"к", "К", 10},  {"л", "Л", 20},
    {"м", "М", 30},  {"н", "Н", 40},  {"о", "О", 50},  {"п", "П", 60},  {"р", "Р", 70},  {"с", "С", 80},
    {"т", "Т", 90},  {"у", "У", 100}, {"ф", "Ф", 200}, {"х", "Х", 300}, {"ц", "Ц", 400}, {"ч", "Ч", 500},
    {"ш", "Ш", 600}, {"щ", "Щ", 700}, {"ю", "Ю", 800}, {"я", "Я", 900}, {" ", " ", 0},
};

TEST(LetterValue, BothCasesOfEveryLetterGiveItsValue) {
  for (const auto& row : LetterRows) {
    for (const char* letter : {row.Lower, row.Upper}) {
      SCOPED_TRACE(std::string("\"") + letter + "\"");
      const std::string character = Cp(letter);
      // Makes sure that the literal became the single byte LetterValue is meant to look at.
      ASSERT_EQ(character.size(), 1u);
      std::int16_t value = -7;  // must be overwritten, also by the space's 0
      LetterValue(character.c_str(), value);
      EXPECT_EQ(value, row.Value);
    }
  }
}

// As the output stays untouched, a caller that reuses one variable has to reset it before each
// letter, or the value of the letter before would count twice. The NameTotal tests below check
// that this does not happen.
TEST(LetterValue, CharactersWithoutValueLeaveTheOutputAlone) {
  for (const char* character : {"ъ", "Ъ", "ы", "Ы", "ь", "Ь", "э", "Э", "ё", "Ё", "A", "z", "0", "9", "-", ".", "№", "«"}) {
    SCOPED_TRACE(character);
    std::int16_t value = 123;
    LetterValue(Cp(character).c_str(), value);
    EXPECT_EQ(value, 123);
  }
}

TEST(NameTotal, EveryByteOutsideTheTableAddsNothing) {
  // Turns the rows into a table by byte, so that every byte can be looked up, letter or not.
  std::map<unsigned char, int> valued;
  for (const auto& row : LetterRows) {
    valued[static_cast<unsigned char>(Cp(row.Lower)[0])] = row.Value;
    valued[static_cast<unsigned char>(Cp(row.Upper)[0])] = row.Value;
  }
  // Starts at 1 because a zero byte would end the string.
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE("byte " + std::to_string(code));
    const std::string byte(1, static_cast<char>(code));
    // A byte missing from the table is expected to count 0.
    const int expected = valued.count(static_cast<unsigned char>(code)) ? valued[static_cast<unsigned char>(code)] : 0;
    // First the byte stands alone. Then it comes twice, once after "я" and once as the first name:
    // "а" gives 900 + 2 x 1 = 902, and "ъ" gives 900, where a value carried over would add another
    // 900.
    EXPECT_EQ(NameTotal(byte.c_str(), ""), expected);
    // Behind a valued letter the byte still adds nothing of its own.
    EXPECT_EQ(NameTotal((Cp("я") + byte).c_str(), byte.c_str()), 900 + 2 * expected);
  }
}

TEST(NameTotal, AddsBothNames) {
  struct TCase {
    std::string Surname;
    std::string FirstName;
    std::int32_t Total;
  };
  // The hyphen in "Петров-Водкин" adds nothing: 279 + 117 for the surname and 149 for "Кузьма"
  // make 545. In "Ёлкин" and "Эмиль" the first letters drop out, leaving 79 + 59 = 138. The two
  // alphabets reach 5004 in either case.
  const std::vector<TCase> cases = {
      {"Иванов", "Иван", 159},
      {"Иванов", "", 106},
      {"", "Иван", 53},
      {"", "", 0},
      {"ЯНА", "яна", 1882},
      {"Йй", "Ии", 36},
      {"Анна Мария", " ", 1092},  // spaces count 0
      {"Петров-Водкин", "Кузьма", 545},
      {"Ёлкин", "Эмиль", 138},
      {"Аъ", "ы", 1},  // no value repeated from the letter before
      {"Я", "Я", 1800},
      {"Щ", "-", 700},  // nor from the surname's last letter
      {"-", "ь", 0},
      {"Ivanov", "Ivan", 0},
      {"Ъ", "Ы", 0},
      {"абвгдежзийклмнопрст", "уфхцчшщъыьэюя", 5004},
      {"АБВГДЕЖЗИЙКЛМНОПРСТ", "УФХЦЧШЩЪЫЬЭЮЯ", 5004},
      {Repeat("я", 20), "", 18000},
      {Repeat("я", 20), Repeat("я", 20), 36000},  // beyond 16 bits, still positive
      {Repeat("Я", 20), Repeat("я", 20), 36000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Surname + " / " + c.FirstName);
    // The converted strings are temporaries that live to the end of this expression, so both
    // pointers stay valid during the call.
    EXPECT_EQ(NameTotal(Cp(c.Surname).c_str(), Cp(c.FirstName).c_str()), c.Total);
  }
}

TEST(DigitSum, AddsThousandsHundredsTensAndUnits) {
  struct TCase {
    std::int32_t Total;
    std::int32_t Sum;
  };
  // From 10000 on, the thousands are added as one number and not digit by digit: 12345 gives 12 +
  // 3 + 4 + 5 = 24, and 35999 gives 35 + 27 = 62. That is why 36000 gives 36 and not 9.
  const std::vector<TCase> cases = {
      {7, 7},       {159, 15},    {1000, 1},    {1390, 13},   {1999, 28},   {9999, 36},
      {10000, 10},  {12345, 24},  {32767, 52},  {35999, 62},  {36000, 36},  {0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Total);
    EXPECT_EQ(DigitSum(c.Total), c.Sum);
  }
}

// Below 10000 the thousands are a single digit, so the result must agree with adding up the
// written digits.
TEST(DigitSum, IsTheSumOfTheDecimalDigitsBelowTenThousand) {
  for (int total = 0; total <= 9999; ++total) {
    int digits = 0;
    for (char c : std::to_string(total)) digits += c - '0';
    // ASSERT ends the test at the first wrong total instead of reporting thousands.
    ASSERT_EQ(DigitSum(total), digits) << total;
  }
}

// Meanings --------------------------------------------------------------------

// Entries 1 to 50 hold 1 to 50, then the thirty larger numbers.
const std::vector<int> Known = [] {
  // The order must stay ascending: the entries are compared by position, and a binary search runs
  // over them further down.
  std::vector<int> known;
  for (int n = 1; n <= 50; ++n) known.push_back(n);
  for (int n : {60, 70, 73, 75, 77, 80, 87, 90, 100, 120, 150, 200, 300, 315, 318, 350, 360, 365, 400, 409, 500, 600, 665,
                700, 800, 900, 1000, 1095, 1260, 1390})
    known.push_back(n);
  return known;
}();

// The table of numbers and their meanings, written out from the book of
// numbers: it alone says which text belongs to which number.
const std::map<int, std::string> Texts = {
    {1, "Страсть, честолюбие, жадность."},
    {2, "Разрушение, несчастный  случай."},
    {3, "Религия, предназначение, дума, прелесть."},
    {4, "Мудрость, могущество, нерадение."},
    {5, "Счастье, мужество, честь."},
    {6, "Удача, освобождение, труд."},
    {7, "Несовершенство, бедность, покушение."},
    {8, "Справедливость, величие, самообладание."},
    {9, "Неверие, безбожие."},
    {10, "Совершенство, рассудок, гармония души и тела, будущее счастье, закон и законность."},
    {11, "Преступление, противозаконие, раздор."},
    {12, "Любовь к жизни, спокойствие, свобода, девственность, мудрость."},
    {13, "Хорошее предзнаменование."},
    {14, "Жертва, очищение."},
    {15, "Проступок, несчастье."},
    {16, "Счастье, любовь, семейственность."},
    {17, "Набожность, созерцание."},
    {18, "Твердость."},
    {19, "Слабость духа или характера. Неуверенность."},
    {20, "Строгость, печаль."},
    {21, "Симпатия, человеколюбие."},
    {22, "Тайна, таинственность, мудрость."},
    {23, "Бич божий, небесное наказание."},
    {24, "Стремление к добру и ко всему хорошему."},
    {25, "Знание, знатность."},
    {26, "Полезный труд."},
    {27, "Твердость, мужество."},
    {28, "Удача в любви."},
    {29, "Ничтожество помыслов, суетность."},
    {30, "Слава, брак или желание соединиться с любимою особою."},
    {31, "Славолюбие, добродетель."},
    {32, "Брак, целомудрие."},
    {33, "Чистота, знатность."},
    {34, "Страдание, болезнь духа."},
    {35, "Гармония, здоровье."},
    {36, "Обширные способности: высший взгляд, относящийся к духовному  миру и мирозданию."},
    {37, "Кротость, супружеское согласие и любовь."},
    {38, "Неудача, несовершенство души и тела."},
    {39, "Недостаток материальных или физических средств. Слабость душевных способностей."},
    {40, "Твердость, душевное удовольствие."},
    {41, "Дурное состояние духа, скука."},
    {42, "Деятельность, любовь к путешествиям."},
    {43, "Духовное знание или признание, религиозная обрядность."},
    {44, "Энергия, величие. Великолепие."},
    {45, "Заточение, быстрая потеря юности."},
    {46, "Население, плодородие."},
    {47, "Долгая и счастливая жизнь."},
    {48, "Право, приговор, судья."},
    {49, "Ничтожность, пустота."},
    {50, "Прощение, освобождение."},
    {60, "Вдовство."},
    {70, "Наука, мужество."},
    {73, "Природа, знание, любовь к естественности."},
    {75, "Восприимчивость."},
    {77, "Прощение, раскаяние, милость."},
    {80, "Спасение, просвещение."},
    {87, "Верующий."},
    {90, "Ослепление, раскаяние, возбуждение."},
    {100, "Политическая добродетель. Умение пользоваться выгодами и выбирать для себя лучшее."},
    {120, "Любовь к Богу. Набожность, любовь к Отечеству."},
    {150, "Похвала."},
    {200, "Нерешительность."},
    {300, "Спасение, убеждение, вера, философия."},
    {315, "Зло, вред."},
    {318, "Хорошие известия."},
    {350, "Надежда, справедливость."},
    {360, "Общественность."},
    {365, "Тяжелое и долгое путешествие."},
    {400, "Астрология, умозрительность."},
    {409, "Священство, богословие."},
    {500, "Любовь к людям."},
    {600, "Успех, удача."},
    {665, "Мятежность, убийство, вражда, враг."},
    {700, "Сила владычества."},
    {800, "Государство, катастрофа."},
    {900, "Война, битва, кровавая ссора."},
    {1000, "Доброта, характер, сила воли."},
    {1095, "Молчание, молчаливость."},
    {1260, "Мучение."},
    {1390, "Преследование."},
};

std::vector<std::string> ListedMeanings() {
  std::vector<std::string> out;
  // Converted to UTF-8 so that the list can be compared with the literals in Texts.
  for (const char* meaning : MeaningList) out.push_back(ui::Win1251ToUtf8(meaning));
  return out;
}

std::vector<std::string> TextsOf(const std::vector<int>& numbers) {
  std::vector<std::string> out;
  // at() throws for a number without a text, so a wrong part in a test case fails instead of
  // matching an empty string.
  for (int n : numbers) out.push_back(Texts.at(n));
  return out;
}

class Meanings : public testing::Test {
 protected:
  void SetUp() override {
    InitKnownNumbers();
    // The list would otherwise still hold what the test before appended. LatestMeaning is not
    // reset by this, so a test that checks it has to set it first.
    ClearMeanings();
  }
};

TEST_F(Meanings, KnownNumbersAreTheEightyInAscendingOrder) {
  ASSERT_EQ(Known.size(), 80u);
  // KnownCount is the loop's bound and also reaches into Known, so a wrong count must stop the
  // test before the loop.
  ASSERT_EQ(KnownCount, 80);
  // The program's table counts from 1 and the vector here from 0, hence the shift by one.
  for (int i = 1; i <= KnownCount; ++i) EXPECT_EQ(KnownNumbers[i], Known[i - 1]) << "entry " << i;
}

TEST_F(Meanings, EachKnownNumberAppendsItsOwnTextAlone) {
  // With equal sizes, and each text looked up by its own number below, no known number can lack a
  // text unnoticed.
  ASSERT_EQ(Texts.size(), Known.size());
  for (const auto& [number, text] : Texts) {
    SCOPED_TRACE(number);
    ClearMeanings();
    AddMeaning(number);
    // Exactly one entry: a known number is shown as itself and not as a sum of smaller ones.
    EXPECT_EQ(ListedMeanings(), std::vector<std::string>{text});
    EXPECT_EQ(ui::Win1251ToUtf8(LatestMeaning), text);
  }
}

TEST_F(Meanings, EveryTextIsOneLineOfAtMost82CharactersAndNoTwoAreAlike) {
  std::set<std::string> seen;
  std::set<int> doubleSpaced;
  for (int number : Known) {
    SCOPED_TRACE(number);
    const char* meaning = MeaningOf(number);
    // Building a string from a null pointer is undefined, so a missing text has to stop the test
    // here.
    ASSERT_NE(meaning, nullptr);
    const std::string text = meaning;
    // Measured on the Windows-1251 text, where bytes and characters are the same; in UTF-8 the
    // count would be nearly double.
    EXPECT_LE(text.size(), 82u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '.');
    // The texts must differ, because a later test finds the number again from its text.
    EXPECT_TRUE(seen.insert(text).second) << "a second number has " << ui::Win1251ToUtf8(meaning);
    if (text.find("  ") != std::string::npos) doubleSpaced.insert(number);
  }
  // Two texts hold a double space, and Texts above has it in the same places; evening out the
  // spacing on one side would break the comparison.
  EXPECT_EQ(doubleSpaced, (std::set<int>{2, 36}));
}

TEST_F(Meanings, NoOtherNumberHasAText) {
  // Runs past 36000, the total of two names of twenty "я", and starts below zero.
  for (int n = -5; n <= 40000; ++n)
    if (!Texts.contains(n)) {
      ASSERT_EQ(MeaningOf(n), nullptr) << n;
    }
}

TEST_F(Meanings, AddMeaningSplitsGreedilyLargestFirst) {
  struct TCase {
    std::int32_t Number;
    std::vector<int> Parts;
  };
  // 25 x 1390 = 34750, and 1095 + 150 + 5 = 1250 completes 36000.
  std::vector<int> most(25, 1390);
  most.insert(most.end(), {1095, 150, 5});
  // 23 x 1390 = 31970, and 700 + 90 + 7 = 797 completes 32767, the largest 16-bit value.
  std::vector<int> largest16(23, 1390);
  largest16.insert(largest16.end(), {700, 90, 7});
  // Each step takes the largest known number that still fits: 999 takes 900, the remaining 99
  // takes 90, and 9 is left. 1389 just misses 1390, so it starts with 1260 and goes on with 120
  // and 9. A part may come more than once, as 1390 does in 2780.
  const std::vector<TCase> cases = {
      {73, {73}},
      {1260, {1260}},  // a known number is never split
      {1, {1}},
      {51, {50, 1}},
      {159, {150, 9}},
      {999, {900, 90, 9}},
      {1200, {1095, 100, 5}},
      {1389, {1260, 120, 9}},
      {1500, {1390, 100, 10}},
      {1391, {1390, 1}},
      {2780, {1390, 1390}},
      {3031, {1390, 1390, 200, 50, 1}},
      {4421, {1390, 1390, 1390, 200, 50, 1}},
      {32767, largest16},
      {36000, most},  // two names of twenty "я"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Number);
    ClearMeanings();
    AddMeaning(c.Number);
    EXPECT_EQ(MeaningCount(), static_cast<int>(c.Parts.size()));
    EXPECT_EQ(ListedMeanings(), TextsOf(c.Parts));
    // The latest meaning is that of the last and smallest part.
    EXPECT_EQ(ui::Win1251ToUtf8(LatestMeaning), Texts.at(c.Parts.back()));
  }
}

TEST_F(Meanings, EverySplitAddsUpAndTakesTheLargestKnownPartEachTime) {
  // Reads the table backwards, from text to number, since the list under test holds texts alone.
  std::map<std::string, int> numberOf;
  for (const auto& [number, text] : Texts) numberOf[text] = number;
  for (std::int32_t n = 1; n <= 36000; ++n) {
    ClearMeanings();
    AddMeaning(n);
    // back() on the next line needs at least one entry.
    ASSERT_FALSE(MeaningList.empty()) << n;
    ASSERT_EQ(LatestMeaning, MeaningList.back()) << n;
    std::int32_t rest = n;
    for (const std::string& text : ListedMeanings()) {
      const int part = numberOf.at(text);
      // upper_bound finds the first known number above the rest, and the one before it is the
      // largest that fits. For a rest of 55 that is 60, and so 50.
      const int largest = *std::prev(std::upper_bound(Known.begin(), Known.end(), rest));
      ASSERT_EQ(part, largest) << n;
      rest -= part;
    }
    // A rest above zero would mean that the list broke off before the number was used up.
    ASSERT_EQ(rest, 0) << n;
  }
}

// This is how meanings of several numbers come to stand in one list: 150 and 9 for the first, then
// 15 for the second.
TEST_F(Meanings, AddingWithoutClearingContinuesTheList) {
  AddMeaning(159);
  AddMeaning(15);
  EXPECT_EQ(MeaningCount(), 3);
  EXPECT_EQ(ListedMeanings(), TextsOf({150, 9, 15}));
  EXPECT_EQ(ui::Win1251ToUtf8(LatestMeaning), "Проступок, несчастье.");
}

TEST_F(Meanings, ClearingEmptiesTheListButKeepsTheLatestMeaning) {
  AddMeaning(159);
  ClearMeanings();
  EXPECT_EQ(MeaningCount(), 0);
  EXPECT_TRUE(MeaningList.empty());
  // 159 ended on its part 9, and that text is still the latest although the list is empty.
  EXPECT_EQ(ui::Win1251ToUtf8(LatestMeaning), "Неверие, безбожие.");
}

TEST_F(Meanings, NumbersBelowOneAppendNothing) {
  for (std::int32_t n : {0, -1, -5, -1390}) {
    SCOPED_TRACE(n);
    // Gives LatestMeaning a known text first, so that a change made by the number under test would
    // show.
    AddMeaning(9);
    ClearMeanings();
    AddMeaning(n);
    EXPECT_EQ(MeaningCount(), 0);
    EXPECT_EQ(ui::Win1251ToUtf8(LatestMeaning), "Неверие, безбожие.");
  }
}

// Fateful years -------------------------------------------------------------

// Written apart from the program's loop of digit sums: the digital root
// of a positive number is 1 + (n - 1) mod 9.
std::string ExpectedFatefulYears(int birthYear) {
  // 1970 gives 1 + 1969 mod 9 = 1 + 7 = 8, the same as 17 and then 8 by adding digits. The formula
  // needs a number of at least 1.
  const auto root = [](int n) { return 1 + (n - 1) % 9; };
  // Adding 9 leaves the root at 9, so such a year moves on in steps of nine; its list has ten
  // years where the others have twelve.
  const int count = root(birthYear) == 9 ? 10 : 12;
  std::string text;
  for (int k = 0, year = birthYear; k < count; ++k) {
    // The root is taken from the year just reached, not from the birth year, and it is added
    // before writing, so the birth year itself is not in the list.
    year += root(year);
    if (k > 0) text += ",";
    text += std::to_string(year);
  }
  return text + ".";
}

class FatefulYearsTexts : public testing::Test {
 protected:
  // Fills the global table that the tests below read.
  void SetUp() override { InitFatefulYears(); }
};

TEST_F(FatefulYearsTexts, EveryBirthYearFollowsTheDigitalRootRule) {
  std::vector<int> tenYearTexts;
  // The table starts with 1938, so a year's index is its distance from there: 0 for 1938 and 52
  // for 1990.
  for (int year = 1938; year <= 1990; ++year) {
    SCOPED_TRACE(year);
    const char* text = FatefulYears[year - 1938];
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), ExpectedFatefulYears(year));
    // Nine commas separate ten years, which marks the shorter lists.
    if (std::count(text, text + std::char_traits<char>::length(text), ',') == 9) tenYearTexts.push_back(year);
  }
  // The years with root 9 in this range; they lie nine apart.
  EXPECT_EQ(tenYearTexts, (std::vector<int>{1944, 1953, 1962, 1971, 1980, 1989}));
}

TEST_F(FatefulYearsTexts, QuotedTexts) {
  struct TCase {
    int Year;
    const char* Text;
  };
  // Fixed texts for both ends of the range, one ten-year list and one ordinary year. They would
  // catch an error that the rule above and the program had in common. For 1938 the digits give 21,
  // then 3, hence 1941; that gives 15, then 6, hence 1947.
  const std::vector<TCase> cases = {
      {1938, "1941,1947,1950,1956,1959,1965,1968,1974,1977,1983,1986,1992."},
      {1944, "1953,1962,1971,1980,1989,1998,2007,2016,2025,2034."},
      {1970, "1978,1985,1990,1991,1993,1997,2005,2012,2017,2018,2020,2024."},
      {1990, "1991,1993,1997,2005,2012,2017,2018,2020,2024,2032,2039,2044."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Year);
    // Compares the characters, where EXPECT_EQ on two C strings would compare the pointers.
    EXPECT_STREQ(FatefulYears[c.Year - 1938], c.Text);
  }
}

}  // namespace
