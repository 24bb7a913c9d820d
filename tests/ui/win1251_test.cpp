#include <gtest/gtest.h>

#include <cstring>

#include "ui/win1251.h"

using namespace ui::literals;

namespace {

// The conversion happens while compiling: these hold before the program runs.
static_assert(std::char_traits<char>::length("Веданор"_cp1251) == 7);
static_assert(static_cast<unsigned char>("А"_cp1251[0]) == 0xC0 && static_cast<unsigned char>("я"_cp1251[0]) == 0xFF);
static_assert(static_cast<unsigned char>("Ё"_cp1251[0]) == 0xA8 && static_cast<unsigned char>("ё"_cp1251[0]) == 0xB8);
static_assert(std::char_traits<char>::length("a\r\nб"_cp1251) == 4);

TEST(Win1251, LiteralsAreOneByteACharacterWithTheCodesOfTheCodePage) {
  // A plain array: clang 14 crashes on these literals in a braced std::vector of structs.
  struct TCase {
    const char* Converted;
    std::vector<unsigned char> Bytes;
  };
  const TCase cases[] = {
      {"Веданор"_cp1251, {0xC2, 0xE5, 0xE4, 0xE0, 0xED, 0xEE, 0xF0}},
      {" Выход"_cp1251, {0x20, 0xC2, 0xFB, 0xF5, 0xEE, 0xE4}},
      {"«№»"_cp1251, {0xAB, 0xB9, 0xBB}},
      {"\"Ok\"."_cp1251, {'"', 'O', 'k', '"', '.'}},
      {""_cp1251, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ui::Win1251ToUtf8(c.Converted));
    ASSERT_EQ(std::strlen(c.Converted), c.Bytes.size());
    for (std::size_t i = 0; i < c.Bytes.size(); ++i) EXPECT_EQ(static_cast<unsigned char>(c.Converted[i]), c.Bytes[i]);
  }
}

TEST(Win1251, EqualLiteralsShareOneCopy) { EXPECT_EQ("Сонник"_cp1251, "Сонник"_cp1251); }

TEST(Win1251, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != 0x98) all += static_cast<char>(b);
  const auto back = ui::Utf8ToWin1251(ui::Win1251ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Win1251, TextOutsideTheCodePageIsRefused) {
  for (const char* utf8 : {"😀", "中文", "e\xCC\x81", "\xD0", "\xFF\xFE", "Ω", "\xC2\x98"}) {
    SCOPED_TRACE(utf8);
    EXPECT_FALSE(ui::Utf8ToWin1251(utf8).has_value());
  }
  EXPECT_EQ(ui::Utf8ToWin1251("Иван").value_or(""), std::string("Иван"_cp1251));
}

}  // namespace
