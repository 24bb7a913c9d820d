/*
 * Checks the offset arithmetic for reading a text by character, word or line. Items are described
 * by a sorted vector of start offsets whose last entry is the length of the text, so an item runs
 * from its own entry to the next. LineStarts builds such a vector, ItemSpan looks an offset up in
 * one, and TextRange and the spoken and shown mappings bring offsets from outside into range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/text_items.h"

namespace {

using ui::TItemPlace;
using ui::TItemSpan;

// "Иванов Иван": the words and the space between them.
const std::vector<int> Words = {0, 6, 7, 11};
const std::vector<int> Characters = {0, 1, 2, 3};
// A text of length 0 has no items, just the closing entry.
const std::vector<int> Empty = {0};

// An empty span and {-1, -1} differ: the first says that the offset is valid but no item lies
// there, the second that the offset is outside the text. The length itself is still valid, so 11
// in Words finds the last word while 12 fails. With Characters set, the end yields the empty {3,
// 3} instead of the last item.
TEST(TextItems, AnOffsetNamesTheItemItStandsInOrTheOneTheCaretStandsAfter) {
  struct TCase {
    const char* Name;
    const std::vector<int>& Starts;
    int Offset;
    bool Characters;
    TItemPlace Place;
    TItemSpan Expected;
  };
  const TCase cases[] = {
      {"first word", Words, 0, false, TItemPlace::At, {0, 6}},
      {"inside the first word", Words, 5, false, TItemPlace::At, {0, 6}},
      {"the space", Words, 6, false, TItemPlace::At, {6, 7}},
      {"at the end: the last word", Words, 11, false, TItemPlace::At, {7, 11}},
      {"before the last word at the end", Words, 11, false, TItemPlace::Before, {6, 7}},
      {"after the last word at the end", Words, 11, false, TItemPlace::After, {11, 11}},
      {"nothing before the first", Words, 3, false, TItemPlace::Before, {0, 0}},
      {"after the first", Words, 3, false, TItemPlace::After, {6, 7}},
      {"no character at the end", Characters, 3, true, TItemPlace::At, {3, 3}},
      {"the character before the end", Characters, 3, true, TItemPlace::Before, {2, 3}},
      {"one past the end", Words, 12, false, TItemPlace::At, {-1, -1}},
      {"before the start", Words, -1, false, TItemPlace::Before, {-1, -1}},
      {"far past the end", Words, INT_MAX, false, TItemPlace::After, {-1, -1}},
      {"far before the start", Words, INT_MIN, true, TItemPlace::At, {-1, -1}},
      {"an empty text", Empty, 0, false, TItemPlace::At, {0, 0}},
      {"after in an empty text", Empty, 0, true, TItemPlace::After, {0, 0}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ui::ItemSpan(c.Starts, c.Offset, c.Characters, c.Place), c.Expected) << c.Name;
}

// The last number is the length, not another line: "один\n" is one line from 0 to 5. A carriage
// return and line feed count as one line end, so b starts at 3.
TEST(TextItems, LinesBeginAfterEachLineEndThatHasMoreAfterIt) {
  struct TCase {
    const char16_t* Text;
    std::vector<int> Starts;
  };
  const TCase cases[] = {
      {u"", {0}},
      {u"один", {0, 4}},
      {u"один\nдва", {0, 5, 8}},
      {u"один\n", {0, 5}},
      {u"\n\n", {0, 1, 2}},
      {u"a\r\nb", {0, 3, 4}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ui::LineStarts(c.Text), c.Starts) << std::u16string(c.Text).size();
}

// An end of -1 means the end of the text. An end before the start gives an empty range at the
// start, as 3 to 1 gives {3, 3}.
TEST(TextItems, ARangeAskedIsKeptInsideTheText) {
  struct TCase {
    int Start, End, Length;
    TItemSpan Expected;
  };
  const TCase cases[] = {
      {1, 3, 5, {1, 3}}, {0, -1, 5, {0, 5}},   {-4, 2, 5, {0, 2}},         {3, 1, 5, {3, 3}},
      {2, 9, 5, {2, 5}}, {7, -1, 5, {5, 5}},   {INT_MIN, INT_MAX, 5, {0, 5}}, {0, 0, 0, {0, 0}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ui::TextRange(c.Start, c.End, c.Length), c.Expected) << c.Start << ".." << c.End << " of " << c.Length;
}

// «имити-\nрует» spoken as «имитирует»: the hyphen and the line end are not spoken.
TEST(TextItems, SpokenAndShownOffsetsMapBothWays) {
  // The index is the spoken offset and the value the shown one. The step from 4 to 7 leaves out
  // the hyphen at 5 and the line end at 6, so both map to spoken 5, the next spoken letter.
  const std::vector<int> shown = {0, 1, 2, 3, 4, 7, 8, 9, 10};  // of 11 shown characters
  struct TCase {
    int Shown, Spoken;
  };
  const TCase toSpoken[] = {{0, 0}, {4, 4}, {5, 5}, {6, 5}, {7, 5}, {10, 8}, {11, 9}, {-3, 0}, {INT_MAX, 9}};
  for (const TCase& c : toSpoken) EXPECT_EQ(ui::SpokenOffset(shown, c.Shown), c.Spoken) << "shown " << c.Shown;
  // The fields keep the order Shown, Spoken, so here the input is the second number: spoken -1
  // gives shown 0. Spoken 9, one past the last letter, gives the shown length 11.
  const TCase toShown[] = {{0, 0}, {4, 4}, {7, 5}, {10, 8}, {11, 9}, {0, -1}, {11, INT_MAX}};
  for (const TCase& c : toShown) EXPECT_EQ(ui::ShownOffset(shown, c.Spoken, 11), c.Shown) << "spoken " << c.Spoken;
}

}  // namespace
