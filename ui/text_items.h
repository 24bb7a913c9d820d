#pragma once
// What a screen reader asks of a text by offsets: which character, word,
// sentence or line an offset names, and where a spoken offset stands in a
// shown text. The toolkit finds where the items begin; the answers are
// decided here. Offsets count UTF-16 units, as the accessibility bus does.

#include <span>
#include <string_view>
#include <vector>

namespace ui {

enum class TItemPlace { Before, At, After };

// [Start, End) of a text; {-1, -1} is none.
struct TItemSpan {
  int Start = -1;
  int End = -1;
  bool operator==(const TItemSpan&) const = default;
};

// starts: where each item begins, from 0 up, then the text's length ({0} for
// an empty text). The item at, before or after an offset, for any offset: one
// past the end names the last item (the word the caret stands after), but no
// character; before the first item is {0, 0}, after the last {length, length};
// anything outside the text is none.
TItemSpan ItemSpan(std::span<const int> starts, int offset, bool characters, TItemPlace place);

// The items of lines and paragraphs: 0, just past each LF that has something
// after it, and the length.
std::vector<int> LineStarts(std::u16string_view text);

// start..end of a text of this length, kept inside it; an end below 0 asks for all the rest.
TItemSpan TextRange(int start, int end, int length);

// shown[i]: where the spoken text's character i stands in the shown text
// (ascending). The spoken offset of a shown one (the next spoken character
// at or after it), and back; past either end, the other text's end.
int SpokenOffset(std::span<const int> shown, int shownOffset);
int ShownOffset(std::span<const int> shown, int spokenOffset, int shownLength);

}  // namespace ui
