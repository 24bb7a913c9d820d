#include <gtest/gtest.h>

#include <string>

#include "ui/edit_text.h"
#include "ui/win1251.h"

using namespace ui::literals;

namespace {

// What a toolkit's tables would give for the few letters the cases use.
std::u32string Decompose(char32_t c) {
  switch (c) {
    case U'é': return U"e\u0301";
    case U'Ç': return U"C\u0327";
    case U'ǖ': return U"u\u0308\u0304";
    default: return std::u32string(1, c);
  }
}

// Stands for a toolkit that would decompose what it should not be asked to.
std::u32string EverythingIsX(char32_t) { return U"x"; }

TEST(EditText, AcceptsWhatWindows1251HasAndNoControlCharacter) {
  struct TCase {
    char32_t Character;
    bool Accepted;
  };
  const TCase cases[] = {
      {U'A', true}, {U' ', true}, {U'~', true}, {U'Ё', true}, {U'ё', true}, {U'я', true}, {U'№', true},
      {U'\u00A0', true},  // no-break space, 0xA0
      {U'€', true}, {U'ў', true},
      {0x00, false}, {U'\t', false}, {U'\n', false}, {U'\r', false}, {0x1B, false}, {0x1F, false},
      {0x7F, false},  // DEL
      {0x80, false}, {0x85, false}, {0x98, false}, {0x9F, false},  // C1, and the code page's unassigned 0x98
      {U'é', false}, {U'ß', false}, {0x1F600, false}, {0xFFFD, false}, {0xD800, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ui::EditAccepts(c.Character), c.Accepted) << "U+" << std::hex << static_cast<unsigned>(c.Character);
}

TEST(EditText, KeepsWhatItAcceptsUpToTheLimitAndDropsTheRest) {
  struct TCase {
    const char* Name;
    std::u32string Text;
    std::size_t MaxChars;
    ui::TDecompose Decompose;
    std::string Kept;
  };
  const TCase cases[] = {
      {"a paste with an emoji", U"Иванов 😀", 20, Decompose, "Иванов "_cp1251},
      {"a tab and an emoji inside, cut", U"Ab\tв😀гдеж", 4, Decompose, "Abвг"_cp1251},
      {"DEL and C1 controls typed or pasted", U"Ив\u007Fан\u0085ов\u0098", 20, Decompose, "Иванов"_cp1251},
      {"line breaks of a pasted block", U"Иван\r\nИванов\n", 20, Decompose, "ИванИванов"_cp1251},
      {"a letter without a byte keeps its base letter", U"Renée", 20, Decompose, "Renee"},
      {"each base letter of several marks", U"ǖ Ça", 20, Decompose, "u Ca"},
      {"the base letters count to the limit", U"éééé", 2, Decompose, "ee"},
      {"without tables the letter goes whole", U"Renée", 20, nullptr, "Rene"},
      {"half a surrogate pair is not decomposed", std::u32string{0xD800, U'я', 0xDC00}, 20, EverythingIsX, "я"_cp1251},
      {"exactly the limit", U"Петров", 6, Decompose, "Петров"_cp1251},
      {"a field of no room", U"Петров", 0, Decompose, ""},
      {"nothing typed", U"", 20, Decompose, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ui::Win1251ToUtf8(ui::FitToEdit(c.Text, c.MaxChars, c.Decompose)), ui::Win1251ToUtf8(c.Kept));
  }
}

TEST(EditText, ReadsUtf8AndMarksWhatIsNot) {
  EXPECT_EQ(ui::Utf8ToCodePoints("Ёж 😀"), U"Ёж 😀");
  EXPECT_EQ(ui::Utf8ToCodePoints("a\xFF" "b\xD0"), U"a\uFFFDb\uFFFD");
  // Whatever the bytes, the edit keeps only what it accepts.
  EXPECT_EQ(ui::FitToEdit(ui::Utf8ToCodePoints("a\xFF\x7F" "b"), 20, nullptr), "ab");
}

// Stands for a toolkit's composition of the two letters the cases use, and
// counts what it was given, so the cases see how far a paste is read.
std::size_t unitsComposed = 0;
std::u32string Compose(std::u16string_view piece) {
  unitsComposed += piece.size();
  std::u32string out;
  for (const char32_t c : ui::Utf16ToCodePoints(piece)) {
    if (!out.empty() && c == 0x0308 && out.back() == U'е') {
      out.back() = U'ё';
    } else if (!out.empty() && c == 0x0306 && out.back() == U'и') {
      out.back() = U'й';
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string Repeated(std::u16string_view text, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(EditText, AChangeKeepsWhatTheWholeTextKeepsAndTheCaretAfterWhatIsKeptBeforeIt) {
  struct TCase {
    const char* Name;
    std::u16string Before, Inserted, After;
    std::size_t MaxChars;
    std::string Kept;
    std::size_t Caret;
  };
  const std::u16string a63 = Repeated(u"a", 63);
  const TCase cases[] = {
      {"a letter typed at the end", u"Ива", u"н", u"", 20, "Иван"_cp1251, 4},
      {"a hostile paste between two parts", u"Пётр ", u"Ив中\xD83D\u0001ан", u"ов", 20, "Пётр Иванов"_cp1251, 9},
      {"a change already made, the caret after an emoji", u"Ив😀", u"", u"ан", 20, "Иван"_cp1251, 2},
      {"a lone low surrogate and DEL before the caret", u"\xDC00Ив\x7F", u"", u"ан", 20, "Иван"_cp1251, 2},
      {"the limit cuts the paste", u"19", u"7012", u"", 4, "1970"_cp1251, 4},
      {"the limit cuts the text after the caret", u"Ab", u"cd", u"ef", 3, "Abc", 3},
      {"a mark pasted after its letter joins it", u"Пе", u"\u0308", u"тр", 20, "Пётр"_cp1251, 2},
      {"a mark after the caret joins the letter before it", u"Пи", u"", u"\u0306ка", 20, "Пйка"_cp1251, 2},
      {"300 emoji and a name", u"", Repeated(u"😀", 300) + u"Иванов", u"", 20, "Иванов"_cp1251, 6},
      {"a letter and its mark where a piece would end", u"", a63 + u"е\u0308б", u"", 100,
       std::string(63, 'a') + "ёб"_cp1251, 65},
      {"a name after 20 000 controls and C1 controls", Repeated(u"\u0001\u0085", 10000), u"Иван", u"", 20,
       "Иван"_cp1251, 4},
      {"a field of no room", u"", u"Иван", u"", 0, "", 0},
      {"nothing at all", u"", u"", u"", 20, "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const ui::TFittedEdit fitted = ui::FitEditChange({c.Before, c.Inserted, c.After}, c.MaxChars, Compose, nullptr);
    EXPECT_EQ(ui::Win1251ToUtf8(fitted.Text), ui::Win1251ToUtf8(c.Kept));
    EXPECT_EQ(fitted.Caret, c.Caret);
  }
}

TEST(EditText, AHugePasteIsComposedOnlyAsFarAsTheLimitAndLettersKeepTheirBase) {
  const std::u16string megabyte = Repeated(u"Ё", 512 * 1024);
  unitsComposed = 0;
  const ui::TFittedEdit fitted = ui::FitEditChange({u"Ив", megabyte, u"ан"}, 20, Compose, nullptr);
  EXPECT_EQ(ui::Win1251ToUtf8(fitted.Text), ui::Win1251ToUtf8("Ив"_cp1251 + std::string(18, '\xA8')));
  EXPECT_EQ(fitted.Caret, 20u);
  // Both passes, the whole text and the text before the caret, read one piece past the limit at most.
  EXPECT_LT(unitsComposed, 2 * (20 + 64 + 30));
  // Decomposition is still lent piece by piece: é keeps its base everywhere.
  const ui::TFittedEdit based = ui::FitEditChange({u"", Repeated(u"é", 100000), u""}, 3, nullptr, Decompose);
  EXPECT_EQ(based.Text, "eee");
}

TEST(EditText, APieceEndsNeitherInsideAPairNorBeforeAMark) {
  struct TCase {
    const char* Name;
    std::u16string Text;
    std::size_t From, AtLeast, End;
  };
  const TCase cases[] = {
      {"plain letters", u"abcdef", 0, 3, 3},
      {"from the middle", u"abcdef", 2, 3, 5},
      {"not between the halves of an emoji", u"ab😀c", 0, 3, 4},
      {"not before the marks of a letter", u"abе\u0308\u0301x", 0, 3, 5},
      {"after 30 marks a piece may end", std::u16string(u"a").append(Repeated(u"\u0301", 40)), 0, 1, 31},
      {"the end of the text", u"abc", 1, 10, 3},
      {"at least one unit", u"abc", 0, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ui::PieceEnd(c.Text, c.From, c.AtLeast), c.End);
  }
}

}  // namespace
