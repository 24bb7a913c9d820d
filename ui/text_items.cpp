#include "ui/text_items.h"

#include <algorithm>

namespace ui {

TItemSpan ItemSpan(std::span<const int> starts, int offset, bool characters, TItemPlace place) {
  const int length = starts.empty() ? 0 : starts.back();
  if (offset < 0 || offset > length) return {};
  if (length == 0) return {0, 0};
  const int items = static_cast<int>(starts.size()) - 1;
  // The item the offset stands in. One past the end there is no character,
  // but there is a last word, line or sentence: the one the caret stands after.
  int item = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
  if (offset == length) item = characters ? items : items - 1;
  if (place == TItemPlace::Before) --item;
  if (place == TItemPlace::After) ++item;
  if (item < 0) return {0, 0};
  if (item >= items) return {length, length};
  return {starts[static_cast<std::size_t>(item)], starts[static_cast<std::size_t>(item) + 1]};
}

std::vector<int> LineStarts(std::u16string_view text) {
  const int length = static_cast<int>(text.size());
  std::vector<int> starts{0};
  for (int i = 0; i + 1 < length; ++i)
    if (text[static_cast<std::size_t>(i)] == u'\n') starts.push_back(i + 1);
  if (starts.back() != length) starts.push_back(length);
  return starts;
}

TItemSpan TextRange(int start, int end, int length) {
  start = std::clamp(start, 0, length);
  end = end < 0 ? length : std::clamp(end, start, length);
  return {start, end};
}

int SpokenOffset(std::span<const int> shown, int shownOffset) {
  return static_cast<int>(std::lower_bound(shown.begin(), shown.end(), shownOffset) - shown.begin());
}

int ShownOffset(std::span<const int> shown, int spokenOffset, int shownLength) {
  if (spokenOffset < 0) return 0;
  return spokenOffset < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(spokenOffset)] : shownLength;
}

}  // namespace ui
