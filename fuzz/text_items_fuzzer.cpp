// What a screen reader asks of a field's or a box's text by offsets, answered
// as the program answers it (the toolkit's boundaries, the layer's choice of
// item) and against plain references: every boundary found position by
// position, the item by a walk over all items, and what any answer must be
// whatever the boundaries (an item asked at an offset holds it, the one
// before ends where it starts, the one after starts where it ends).
//
// Input: byte 0 the boundary (bits 0-2) and the place (bits 3-4); bytes 1-4
// the offset, taken as it is (byte 5 bit 0) or folded into the text and just
// around it; the rest the text, one piece of a small alphabet a byte.

#include <QString>
#include <QTextBoundaryFinder>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "ui/qt/qt_accessible.h"
#include "ui/text_items.h"

namespace {

// What makes words, sentences, lines and graphemes: letters of both scripts,
// spaces, stops, line ends, a combining accent, a surrogate pair and a lone half.
const char16_t* const Pieces[] = {u"а", u"b", u" ", u".", u"\n", u"!", u"1", u"\u0301",
                                  u"\U0001F600", u"\xD83D", u"\r", u"?", u"Ё", u"-", u"\t", u"\u00A0"};

constexpr QAccessible::TextBoundaryType Kinds[] = {
    QAccessible::CharBoundary, QAccessible::WordBoundary,      QAccessible::SentenceBoundary,
    QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary,
    QAccessible::WordBoundary, QAccessible::CharBoundary};

// Where items begin, asked of every position on its own.
std::vector<int> ReferenceStarts(const QString& text, QAccessible::TextBoundaryType kind) {
  const int length = static_cast<int>(text.size());
  std::vector<int> starts{0};
  for (int at = 1; at < length; ++at) {
    bool boundary = false;
    switch (kind) {
      case QAccessible::LineBoundary:
      case QAccessible::ParagraphBoundary: boundary = text[at - 1] == u'\n'; break;
      case QAccessible::NoBoundary: break;
      default: {
        const auto type = kind == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : kind == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                              : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(type, text);
        finder.setPosition(at);
        boundary = finder.isAtBoundary();
      }
    }
    if (boundary) starts.push_back(at);
  }
  if (length > 0) starts.push_back(length);
  return starts;
}

// The item by walking them all: the one holding the offset, at the end the
// last (for characters none), then the one before or after that.
ui::TItemSpan ReferenceItem(const std::vector<int>& starts, int offset, bool characters, ui::TItemPlace place) {
  const int length = starts.back();
  if (offset < 0 || offset > length) return {};
  if (length == 0) return {0, 0};
  const long items = static_cast<long>(starts.size()) - 1;
  long item = -1;
  for (long i = 0; i < items; ++i)
    if (starts[i] <= offset && offset < starts[i + 1]) item = i;
  if (offset == length) item = characters ? items : items - 1;
  FUZZ_REQUIRE(item >= 0);
  item += place == ui::TItemPlace::Before ? -1 : place == ui::TItemPlace::After ? 1 : 0;
  if (item < 0) return {0, 0};
  if (item >= items) return {length, length};
  return {starts[item], starts[item + 1]};
}

void CheckOneAnswer(const std::vector<int>& starts, int offset, bool characters) {
  const int length = starts.back();
  ui::TItemSpan answers[3];
  for (const ui::TItemPlace place : {ui::TItemPlace::Before, ui::TItemPlace::At, ui::TItemPlace::After}) {
    const ui::TItemSpan item = ui::ItemSpan(starts, offset, characters, place);
    FUZZ_REQUIRE(item == ReferenceItem(starts, offset, characters, place));
    answers[static_cast<int>(place)] = item;
  }
  const auto [before, at, after] = answers;
  const ui::TItemSpan none, atStart{0, 0}, atEnd{length, length};
  if (offset < 0 || offset > length) {
    FUZZ_REQUIRE(before == none && at == none && after == none);
    return;
  }
  for (const ui::TItemSpan& item : answers) FUZZ_REQUIRE(0 <= item.Start && item.Start <= item.End && item.End <= length);
  if (offset < length) FUZZ_REQUIRE(at.Start <= offset && offset < at.End);
  if (offset == length && length > 0) FUZZ_REQUIRE(characters ? at.Start == length : at.End == length && at.Start < length);
  // Neighbours touch the item, or stand at an end where there is none.
  FUZZ_REQUIRE(before.End == at.Start || (before == atStart && at.Start == 0));
  FUZZ_REQUIRE(after.Start == at.End || (after == atEnd && at.End == length));
}

void CheckRange(int start, int end, int length) {
  const ui::TItemSpan range = ui::TextRange(start, end, length);
  FUZZ_REQUIRE(0 <= range.Start && range.Start <= range.End && range.End <= length);
  const ui::TItemSpan asked{start, end};
  if (0 <= start && start <= end && end <= length) FUZZ_REQUIRE(range == asked);
  if (end < 0) FUZZ_REQUIRE(range.End == length);
}

// A box's text as spoken, and offsets mapped both ways against counting.
void CheckSpoken(const QString& shown, int offset) {
  const ui::qt::TSpokenText spoken = ui::qt::SpokenText(shown);
  const std::vector<int>& at = spoken.Shown;
  FUZZ_REQUIRE(at.size() == static_cast<std::size_t>(spoken.Text.size()));
  for (std::size_t i = 0; i < at.size(); ++i) {
    FUZZ_REQUIRE(at[i] >= 0 && at[i] < shown.size() && shown[at[i]] == spoken.Text[static_cast<qsizetype>(i)]);
    FUZZ_REQUIRE(i == 0 || at[i - 1] < at[i]);
    FUZZ_REQUIRE(ui::SpokenOffset(at, at[i]) == static_cast<int>(i));
    FUZZ_REQUIRE(ui::ShownOffset(at, static_cast<int>(i), static_cast<int>(shown.size())) == at[i]);
  }
  int before = 0;
  for (const int place : at) before += place < offset ? 1 : 0;
  FUZZ_REQUIRE(ui::SpokenOffset(at, offset) == before);
  const int expected = offset < 0 ? 0 : offset < static_cast<int>(at.size()) ? at[offset] : static_cast<int>(shown.size());
  FUZZ_REQUIRE(ui::ShownOffset(at, offset, static_cast<int>(shown.size())) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const QAccessible::TextBoundaryType kind = Kinds[data[0] & 7];
  const auto place = static_cast<ui::TItemPlace>(((data[0] >> 3) & 3) % 3);
  std::int32_t raw = 0;
  std::memcpy(&raw, data + 1, sizeof raw);
  QString text;
  for (std::size_t i = 6; i < size; ++i) text += QString::fromUtf16(Pieces[data[i] & 15]);
  const int length = static_cast<int>(text.size());
  const int offset = (data[5] & 1) != 0 ? raw : static_cast<int>(static_cast<std::uint32_t>(raw) % (length + 4)) - 2;
  const bool characters = kind == QAccessible::CharBoundary;

  // As the program answers, against boundaries found one position at a time.
  const std::vector<int> starts = ReferenceStarts(text, kind);
  const ui::qt::TTextItem item = ui::qt::TextItem(text, offset, kind, place);
  const ui::TItemSpan expected = ReferenceItem(starts, offset, characters, place);
  FUZZ_REQUIRE(item.Start == expected.Start && item.End == expected.End);
  FUZZ_REQUIRE(item.Text == (item.Start < 0 ? QString() : text.mid(item.Start, item.End - item.Start)));
  CheckOneAnswer(starts, offset, characters);

  // The layer's choice over any boundaries: each byte after the sixth a gap.
  std::vector<int> made{0};
  for (std::size_t i = 6; i < size; ++i) made.push_back(made.back() + 1 + (data[i] >> 4));
  CheckOneAnswer(made, offset, (data[5] & 2) != 0);
  CheckOneAnswer(made, static_cast<int>(static_cast<std::uint32_t>(raw) % (made.back() + 3)) - 1, (data[5] & 2) != 0);

  CheckRange(raw, (data[5] & 4) != 0 ? -1 - (data[5] >> 3) : offset, length);
  CheckRange(offset, raw, length);
  CheckSpoken(text, offset);
  return 0;
}
