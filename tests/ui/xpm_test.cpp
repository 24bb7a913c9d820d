#include <gtest/gtest.h>

#include <cstdint>

#include "ui/xpm.h"

namespace {

constexpr const char* Drawing[] = {
    "3 2 3 1",
    "  c None",
    "r c #D81E1E",
    "g\tc #0aFf10",
    "r g",
    "gg ",
};

// Read while compiling: the resources hold only the result.
constexpr ui::TIconPixels<3, 2> Pixels = ui::XpmPixels<3, 2>(Drawing);

TEST(Xpm, GivesEachPixelItsColourRowByRowFromTheTop) {
  const std::uint32_t expected[] = {0xFFD81E1E, 0x00000000, 0xFF0AFF10, 0xFF0AFF10, 0xFF0AFF10, 0x00000000};
  ASSERT_EQ(Pixels.size(), std::size(expected));
  for (std::size_t i = 0; i < Pixels.size(); ++i) EXPECT_EQ(Pixels[i], expected[i]) << i;
}

}  // namespace
