#include <gtest/gtest.h>

#include <cstring>

#include "ui/collection.h"
#include "ui/strings.h"
#include "ui/win1251.h"

using namespace ui::literals;

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(StrComp, ComparesUnsignedBytesAndTheTerminatingZero) {
  // A plain array: clang 14 crashes on these literals in a braced std::vector of structs.
  struct TCase {
    const char* A;
    const char* B;
    int Sign;
  };
  const TCase cases[] = {
      {"Зуб выпал"_cp1251, "Зубы"_cp1251, -1},        // a space sorts before a letter
      {"Петух"_cp1251, "Петуха пение"_cp1251, -1},    // a prefix sorts first
      {"Луг зелёный"_cp1251, "Лук зелёный"_cp1251, -1},
      {"я"_cp1251, "a", 1},                          // bytes above 0x7F are not negative
      {"Яйца"_cp1251, "а"_cp1251, -1},                // capitals before small letters
      {"ё"_cp1251, "а"_cp1251, -1},
      {"Арбузы"_cp1251, "Арбузы"_cp1251, 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ui::Win1251ToUtf8(c.A) + " / " + ui::Win1251ToUtf8(c.B));
    EXPECT_EQ(Sign(ui::StrComp(c.A, c.B)), c.Sign);
    EXPECT_EQ(Sign(ui::StrComp(c.B, c.A)), -c.Sign);
  }
  EXPECT_EQ(ui::StrComp("b", "a"), 1);  // the difference of the bytes
}

TEST(StrECopy, ReturnsTheNewZeroSoPiecesChain) {
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  char* end = ui::StrECopy(buffer, "ab");
  EXPECT_EQ(end, buffer + 2);
  EXPECT_EQ(*end, '\0');
  end = ui::StrECopy(end, "\r\ncd");
  end = ui::StrECopy(end, "");
  EXPECT_STREQ(buffer, "ab\r\ncd");
  EXPECT_EQ(end, buffer + 6);
}

TEST(TStrCollection, KeepsItsItemsSortedWithoutDuplicates) {
  ui::TStrCollection collection(3, 1);
  for (const char* item : {"Шуба"_cp1251, "Арбузы"_cp1251, "Зубы"_cp1251, "Зуб выпал"_cp1251, "Арбузы"_cp1251})
    collection.Insert(item);
  ASSERT_EQ(collection.Count(), 4);
  EXPECT_EQ(ui::Win1251ToUtf8(collection.At(0)), "Арбузы");
  EXPECT_EQ(ui::Win1251ToUtf8(collection.At(1)), "Зуб выпал");
  EXPECT_EQ(ui::Win1251ToUtf8(collection.At(2)), "Зубы");
  EXPECT_EQ(ui::Win1251ToUtf8(collection.At(3)), "Шуба");
  // It refers to the texts, it does not copy them.
  const char* shuba = "Шуба"_cp1251;
  EXPECT_EQ(collection.At(3), shuba);
  // Full at 3, it grew by its delta of 1.
  EXPECT_EQ(collection.Limit(), 4);
  EXPECT_EQ(collection.Delta(), 1);
}

TEST(TStrCollection, SearchFindsPresentItemsAndWhereAbsentOnesWouldGo) {
  ui::TStrCollection collection(10, 5);
  for (const char* item : {"b", "d", "f"}) collection.Insert(item);
  int index = -1;
  EXPECT_TRUE(collection.Search("d", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(collection.Search("e", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(collection.Search("a", index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(collection.Search("g", index));
  EXPECT_EQ(index, 3);
}

TEST(TStrCollection, WithDuplicatesAllowedAnEqualItemIsAddedToo) {
  ui::TStrCollection collection(2, 1);
  collection.Duplicates = true;
  collection.Insert("a");
  collection.Insert("a");
  EXPECT_EQ(collection.Count(), 2);
}

}  // namespace
