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

}  // namespace
