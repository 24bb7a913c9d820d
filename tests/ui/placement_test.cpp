#include <gtest/gtest.h>

#include <climits>

#include "ui/placement.h"

namespace {

TEST(Placement, AWindowKeepsItsPlaceWhereItFitsAndIsPulledInsideWhereNot) {
  struct TCase {
    const char* Name;
    ui::TPixelRect Frame, Area, Expected;
  };
  const TCase cases[] = {
      {"fits", {175, 180, 450, 250}, {0, 0, 1024, 768}, {175, 180, 450, 250}},
      {"fits exactly", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
      {"past the right and bottom", {175, 180, 450, 250}, {0, 0, 512, 384}, {62, 134, 450, 250}},
      {"before a panel on the left and top", {10, 5, 100, 100}, {40, 30, 600, 400}, {40, 30, 100, 100}},
      // Wider than the area: as wide as it, at its start.
      {"larger", {175, 180, 450, 250}, {0, 0, 341, 256}, {0, 6, 341, 250}},
      {"on a second screen", {2000, 900, 300, 200}, {1920, 0, 1280, 1024}, {2000, 824, 300, 200}},
      {"no area known", {5, 5, 10, 10}, {0, 0, 0, 0}, {5, 5, 10, 10}},
      {"a negative size is none", {10, 10, -5, -5}, {0, 0, 100, 100}, {10, 10, 0, 0}},
      // The area ends where an int does; nothing overflows on the way.
      {"an area past the largest int", {INT_MAX - 100, 5, INT_MAX, 10}, {INT_MAX - 50, 0, 1000, 768},
       {INT_MAX - 50, 5, 50, 10}},
      {"a window past the largest int", {INT_MAX - 5, 0, 100, 10}, {0, 0, 1024, 768}, {924, 0, 100, 10}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ui::KeepInside(c.Frame, c.Area), c.Expected) << c.Name;
}

// A page keeps 4 px of its viewport free round a box or dialog.
TEST(Placement, AMarginStaysFreeRoundTheAreaWhereTheAreaCanSpareIt) {
  struct TCase {
    const char* Name;
    ui::TPixelRect Frame, Area;
    int Margin;
    ui::TPixelRect Expected;
  };
  const TCase cases[] = {
      {"inside the margin", {451, 356, 200, 100}, {0, 0, 1280, 800}, 4, {451, 356, 200, 100}},
      {"exactly inside it", {4, 4, 1272, 792}, {0, 0, 1280, 800}, 4, {4, 4, 1272, 792}},
      {"past the right and bottom: pulled up to it", {1100, 350, 200, 100}, {0, 0, 1280, 400}, 4, {1076, 296, 200, 100}},
      {"into it on the left and top", {2, -50, 200, 100}, {0, 0, 1280, 800}, 4, {4, 4, 200, 100}},
      {"an area off the origin", {10, 10, 50, 50}, {100, 200, 300, 300}, 4, {104, 204, 50, 50}},
      // Larger than the area less its margins: at their start, cut to what they leave.
      {"larger", {46, 56, 400, 900}, {0, 0, 320, 640}, 4, {4, 4, 312, 632}},
      // 7 px spare 3 each side and leave one; 1 px spares none.
      {"an area too small for the margin", {0, 0, 5, 5}, {0, 0, 7, 1}, 4, {3, 0, 1, 1}},
      {"no margin", {1100, 350, 200, 100}, {0, 0, 1280, 400}, 0, {1080, 300, 200, 100}},
      {"a negative margin is none", {-5, -5, 10, 10}, {0, 0, 100, 100}, -4, {0, 0, 10, 10}},
      {"the margin inside an area past the largest int", {INT_MAX - 100, 5, 100, 10}, {INT_MAX - 50, 0, 1000, 768}, 4,
       {INT_MAX - 46, 5, 42, 10}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ui::KeepInside(c.Frame, c.Area, c.Margin), c.Expected) << c.Name;
}

TEST(Placement, AFrameCentredOnAnotherLeavesTheOddPixelRightAndBelow) {
  struct TCase {
    const char* Name;
    int Width, Height;
    ui::TPixelRect Over, Expected;
  };
  const TCase cases[] = {
      {"in a viewport", 200, 100, {0, 0, 1280, 800}, {540, 350, 200, 100}},
      {"over an owner on a second screen", 213, 82, {2020, 180, 450, 250}, {2138, 264, 213, 82}},
      {"an odd pixel", 200, 101, {0, 0, 1281, 800}, {540, 349, 200, 101}},
      {"larger than what it is over", 400, 100, {0, 0, 320, 640}, {-40, 270, 400, 100}},
      {"larger by an odd pixel", 103, 10, {0, 0, 100, 10}, {-1, 0, 103, 10}},
      {"over nothing", 10, 10, {5, 5, 0, 0}, {0, 0, 10, 10}},
      // Its middle past the largest int: at the largest, for KeepInside to bring back.
      {"past the largest int", 10, 10, {INT_MAX - 4, 0, INT_MAX, 10}, {INT_MAX, 0, 10, 10}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ui::CentredOn(c.Width, c.Height, c.Over), c.Expected) << c.Name;
}

TEST(Placement, ContentScrollsOnlyTheWaysItDoesNotFit) {
  struct TCase {
    const char* Name;
    int W, H, RoomW, RoomH;
    ui::TScrolledSize Expected;
  };
  const TCase cases[] = {
      {"fits", 300, 200, 800, 600, {300, 200, false, false}},
      {"fits exactly", 800, 600, 800, 600, {800, 600, false, false}},
      {"too tall: a bar beside it", 300, 900, 800, 600, {316, 600, false, true}},
      {"too wide: a bar below it", 900, 200, 800, 600, {800, 216, true, false}},
      // The bar below takes the last of the height, so it scrolls down too.
      {"too wide and the bar leaves no room", 900, 590, 800, 600, {800, 600, true, true}},
      {"too tall and the bar leaves no room", 790, 900, 800, 600, {800, 600, true, true}},
      {"both", 900, 900, 800, 600, {800, 600, true, true}},
      {"as wide as an int holds", INT_MAX, 900, 800, 600, {800, 600, true, true}},
      {"as tall as an int holds", 900, INT_MAX, 800, 600, {800, 600, true, true}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ui::FitContent(c.W, c.H, c.RoomW, c.RoomH, 16), c.Expected) << c.Name;
}

}  // namespace
