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
