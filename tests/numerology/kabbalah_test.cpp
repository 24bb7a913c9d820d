#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "numerology/fateful_years.h"
#include "numerology/kabbalah.h"
#include "numerology/meanings.h"
#include "resources/ids.h"
#include "tests/scripted/scripted_screen.h"
#include "ui/objects.h"
#include "ui/win1251.h"

namespace {

using Lines = std::vector<std::string>;

// The numerology dialog answered with Ok: what is typed into its three fields.
scripted::TDialogAnswer Typed(std::string surname, std::string firstName, std::string year) {
  return scripted::Ok({{res::id_Surname, std::move(surname)}, {res::id_FirstName, std::move(firstName)},
                       {res::id_BirthYear, std::move(year)}});
}

// The birth-year reader -------------------------------------------------------

TEST(ReadBirthYear, ReadsSignedDecimalOrDollarHexadecimal) {
  struct TCase {
    const char* Text;
    std::int16_t Year;
  };
  const std::vector<TCase> cases = {
      {"1970", 1970}, {"$7B2", 1970}, {"$7b2", 1970}, {"-5", -5},   {"+5", 5},      {"  42", 42},
      {" 7", 7},      {"0", 0},       {"-0", 0},      {"$0", 0},    {"-$A", -10},   {"+$ff", 255},
      {"$FFF", 4095}, {"9999", 9999}, {"-999", -999}, {"0042", 42}, {"$aBc", 2748},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.Text + "\"");
    std::int16_t year = 12345;
    EXPECT_TRUE(numerology::ReadBirthYear(c.Text, year));
    EXPECT_EQ(year, c.Year);
  }
}

TEST(ReadBirthYear, RejectsEverythingElse) {
  for (const char* text : {"", " ", "    ", "+", "-", "$", "+$", "-$", "19x5", "1 9", "197 ", "12a", "$G", "$1g",
                           "1.5", "--1", "+-1", "$-1", "- 1", "$ 1", "1$", "$$1", "\t12", "1e3", "0x1F"}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    std::int16_t year = 0;
    EXPECT_FALSE(numerology::ReadBirthYear(text, year));
  }
}

// The whole command -----------------------------------------------------------

const std::string Hint = R"(box main 0x30 " Подсказка" "Введите фамилию, имя, год рождения.")";
const std::string Repaint = "repaint main erase";
const std::string YearError = R"(box main 0x10 " Ошибка" "Вы неправильно ввели год рождения!")";
const std::string NoLetters = R"(box main 0x10 " Ошибка" "В фамилии и имени нет букв, имеющих числовое значение!")";
const std::string NoCalculation = R"(box main 0x10 " Кабалистика" "Для Вашего года рождения расчет не производится.")";

std::string Meaning(const std::string& text) { return R"(box main 0x40 " Кабалистика" ")" + text + "\""; }

std::string Fateful(const std::string& years) {
  return R"(box main 0x40 " Кабалистика" ""Судьбоносные" годы:\r\n )" + years + "\"";
}

// The dialog as it opened (what its three edits showed) and how it ended.
std::string Dialog(const std::string& surname, const std::string& firstName, const std::string& year, int code) {
  return "dialog 150 \"" + surname + "\" \"" + firstName + "\" \"" + year + "\" -> " + std::to_string(code);
}

const std::string Years1970 = "1978,1985,1990,1991,1993,1997,2005,2012,2017,2018,2020,2024.";

// Иванов + Иван = 159 = 150 + 9, digit sum 15.
const Lines IvanovMeanings = {Meaning("Похвала."), Meaning("Неверие, безбожие."), Meaning("Проступок, несчастье.")};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class KabbalahCommand : public testing::Test {
 protected:
  void SetUp() override {
    numerology::InitKnownNumbers();
    numerology::InitFatefulYears();
    screen.MainWindow = &window;
  }

  void Run(std::vector<scripted::TDialogAnswer> answers) {
    screen.Transcript.clear();
    screen.DialogAnswers.assign(answers.begin(), answers.end());
    numerology::CMKabbalah(window, transfer);
    EXPECT_TRUE(screen.DialogAnswers.empty()) << "the command ended before every dialog answer was used";
  }

  // The record as UTF-8, each field read no further than its own size.
  Lines Record() const {
    return {ui::Win1251ToUtf8(std::string(transfer.Surname, strnlen(transfer.Surname, sizeof transfer.Surname))),
            ui::Win1251ToUtf8(std::string(transfer.FirstName, strnlen(transfer.FirstName, sizeof transfer.FirstName))),
            ui::Win1251ToUtf8(std::string(transfer.YearText, strnlen(transfer.YearText, sizeof transfer.YearText)))};
  }

  void Fill(const std::string& surname, const std::string& firstName, const std::string& year) {
    std::strcpy(transfer.Surname, ui::Utf8ToWin1251(surname).value().c_str());
    std::strcpy(transfer.FirstName, ui::Utf8ToWin1251(firstName).value().c_str());
    std::strcpy(transfer.YearText, ui::Utf8ToWin1251(year).value().c_str());
  }

  scripted::TScriptedScreen screen;
  ui::TApplication app;
  ui::TWindow window{nullptr, ""};
  numerology::TKabbalahTransfer transfer{};
};

TEST_F(KabbalahCommand, IvanovIvan1970ShowsTheMeaningsThenTheFatefulYears) {
  Run({Typed("Иванов", "Иван", "1970")});
  EXPECT_EQ(screen.Transcript, (Lines{
                                   Hint,
                                   R"(dialog 150 "" "" "" -> 1)",
                                   "repaint main erase",
                                   R"(box main 0x40 " Кабалистика" "Похвала.")",
                                   R"(box main 0x40 " Кабалистика" "Неверие, безбожие.")",
                                   R"(box main 0x40 " Кабалистика" "Проступок, несчастье.")",
                                   R"(box main 0x40 " Кабалистика" ""Судьбоносные" годы:\r\n 1978,1985,1990,1991,1993,1997,2005,2012,2017,2018,2020,2024.")",
                               }));
  EXPECT_EQ(Record(), (Lines{"Иванов", "Иван", "1970"}));
}

TEST_F(KabbalahCommand, TheYearDecidesTheLastBox) {
  struct TCase {
    const char* YearText;
    std::string LastBox;
  };
  const std::vector<TCase> cases = {
      {"1970", Fateful(Years1970)},
      {"$7B2", Fateful(Years1970)},
      {"$7b2", Fateful(Years1970)},
      {"1938", Fateful("1941,1947,1950,1956,1959,1965,1968,1974,1977,1983,1986,1992.")},
      {"1944", Fateful("1953,1962,1971,1980,1989,1998,2007,2016,2025,2034.")},
      {"1990", Fateful("1991,1993,1997,2005,2012,2017,2018,2020,2024,2032,2039,2044.")},
      {"1937", NoCalculation},
      {"1991", NoCalculation},
      {"-5", NoCalculation},
      {"0", NoCalculation},
      {"9999", NoCalculation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.YearText);
    transfer = {};
    Run({Typed("Иванов", "Иван", c.YearText)});
    EXPECT_EQ(screen.Transcript, (Lines{Hint, Dialog("", "", "", 1), Repaint} + IvanovMeanings + Lines{c.LastBox}));
  }
}

TEST_F(KabbalahCommand, NotOkEndsTheCommandAndKeepsTheRecord) {
  struct TCase {
    const char* Name;
    scripted::TDialogAnswer Answer;
    Lines Expected;
  };
  const std::vector<TCase> cases = {
      {"cancel", scripted::Cancel(), {Hint, Dialog("Петров", "Пётр", "1950", 2)}},
      {"close box", scripted::CloseBox(), {Hint, R"(dialog 150 "Петров" "Пётр" "1950" closed -> 2)"}},
      {"failed dialog",
       scripted::Fail(),
       {Hint, "dialog 150 failed -1", R"(box none 0x14 "Application Error" "Error code = -1. Continue?")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fill("Петров", "Пётр", "1950");
    screen.BoxAnswers = {ui::IDYES};
    Run({c.Answer});
    EXPECT_EQ(screen.Transcript, c.Expected);
    EXPECT_EQ(Record(), (Lines{"Петров", "Пётр", "1950"}));
  }
}

TEST_F(KabbalahCommand, ARefusedInputBringsTheDialogBackWithWhatWasTyped) {
  struct TCase {
    const char* Surname;
    const char* FirstName;
    const char* Year;
    Lines Boxes;  // shown before the dialog comes back
  };
  std::vector<TCase> cases = {
      // An empty name: no box at all.
      {"", "Иван", "1970", {}},
      {"Иванов", "", "1970", {}},
      {"", "", "1970", {}},
      // No letter with a value: nothing to show a meaning of.
      {"Ъ", "Ы", "1970", {NoLetters}},
      {"Ivanov", "Ivan", "1970", {NoLetters}},
      {"  ", " ", "1970", {NoLetters}},
      {"ьэ", "ёЁ", "1970", {NoLetters}},
      {"-", "1", "1970", {NoLetters}},
  };
  for (const char* year : {"", "    ", "19x5", "1 9", "197 ", "+", "-", "$", "+$", "$G", "1.5", "--1"})
    cases.push_back({"Иванов", "Иван", year, {YearError}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Surname) + " / " + c.FirstName + " / \"" + c.Year + "\"");
    const Lines refused = Lines{Hint, Dialog("", "", "", 1), Repaint} + c.Boxes;

    transfer = {};
    Run({Typed(c.Surname, c.FirstName, c.Year), scripted::Cancel()});
    EXPECT_EQ(screen.Transcript, (refused + Lines{Dialog(c.Surname, c.FirstName, c.Year, 2)}));
    EXPECT_EQ(Record(), (Lines{c.Surname, c.FirstName, c.Year}));

    transfer = {};
    Run({Typed(c.Surname, c.FirstName, c.Year), Typed("Иванов", "Иван", "1970")});
    EXPECT_EQ(screen.Transcript, (refused + Lines{Dialog(c.Surname, c.FirstName, c.Year, 1), Repaint} +
                                  IvanovMeanings + Lines{Fateful(Years1970)}));
  }
}

TEST_F(KabbalahCommand, TheDialogOpensInTheFirstFieldLeftEmpty) {
  struct TCase {
    const char* Surname;
    const char* FirstName;
    const char* Year;
    int Focus;
  };
  const TCase cases[] = {
      {"", "", "", res::id_Surname},
      {"Иванов", "", "", res::id_FirstName},
      {"Иванов", "Иван", "", res::id_BirthYear},
      {"", "Иван", "1970", res::id_Surname},
      // Nothing left empty: the first control that takes the focus.
      {"Иванов", "Иван", "1970", res::id_Surname},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Surname) + " / " + c.FirstName + " / " + c.Year);
    Fill(c.Surname, c.FirstName, c.Year);
    screen.DialogFocus.clear();
    Run({scripted::Cancel()});
    EXPECT_EQ(screen.DialogFocus, std::vector<int>{c.Focus});
  }
}

TEST_F(KabbalahCommand, ASecondUseShowsTheLastInputAndCarriesNoLetterValueOver) {
  // Я + Я = 1800 = 1390 + 409 + 1, digit sum 9.
  Run({Typed("Я", "Я", "1970")});
  EXPECT_EQ(screen.Transcript, (Lines{Hint, Dialog("", "", "", 1), Repaint, Meaning("Преследование."),
                                      Meaning("Священство, богословие."),
                                      Meaning("Страсть, честолюбие, жадность."),
                                      Meaning("Неверие, безбожие."), Fateful(Years1970)}));

  // Letters without value right after a use that ended on "Я" must still
  // count 0: "Ъ Ы" is refused, "Иваны" counts as "Иван".
  Run({Typed("Ъ", "Ы", "1970"), Typed("Иванов", "Иваны", "1970")});
  EXPECT_EQ(screen.Transcript, (Lines{Hint, Dialog("Я", "Я", "1970", 1), Repaint, NoLetters,
                                     Dialog("Ъ", "Ы", "1970", 1), Repaint} +
                                   IvanovMeanings + Lines{Fateful(Years1970)}));

  Run({scripted::Cancel()});
  EXPECT_EQ(screen.Transcript, (Lines{Hint, Dialog("Иванов", "Иваны", "1970", 2)}));
  EXPECT_EQ(Record(), (Lines{"Иванов", "Иваны", "1970"}));
}

TEST_F(KabbalahCommand, TheLargestTotalShowsEveryMeaning) {
  const std::string ya = Repeat("я", 20);
  // 36000 = 25 x 1390 + 1095 + 150 + 5; digit sum 36.
  Run({Typed(ya, ya, "1989")});
  Lines expected = {Hint, Dialog("", "", "", 1), Repaint};
  for (int i = 0; i < 25; ++i) expected.push_back(Meaning("Преследование."));
  expected.push_back(Meaning("Молчание, молчаливость."));
  expected.push_back(Meaning("Похвала."));
  expected.push_back(Meaning("Счастье, мужество, честь."));
  expected.push_back(Meaning("Обширные способности: высший взгляд, относящийся к духовному  миру и мирозданию."));
  expected.push_back(Fateful("1998,2007,2016,2025,2034,2043,2052,2061,2070,2079."));
  EXPECT_EQ(screen.Transcript, expected);
  EXPECT_EQ(numerology::MeaningCount(), 29);
}

TEST_F(KabbalahCommand, TheEditsHoldTwentyTwentyAndFourCharacters) {
  // 20 x 1 + 20 x 2 = 60, digit sum 6.
  Run({Typed(Repeat("а", 25), Repeat("б", 23), "19700")});
  EXPECT_EQ(screen.Transcript, (Lines{Hint, Dialog("", "", "", 1), Repaint, Meaning("Вдовство."),
                                      Meaning("Удача, освобождение, труд."), Fateful(Years1970)}));
  EXPECT_EQ(Record(), (Lines{Repeat("а", 20), Repeat("б", 20), "1970"}));
}

}  // namespace
