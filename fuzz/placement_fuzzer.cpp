// Where a window or a box goes, for any screen and any window, even sizes
// no screen has: the result is always inside the screen's free area, or
// there at its start where it is larger than the area, and is the asked
// place wherever that fits. And how much of a box's content shows, against
// a plain reference worked out in wider integers.
//
// Input: byte 0 chooses the ranges (bit 0: any 32-bit values, else screens'
// sizes); then the frame, the area and the content, four bytes each.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "ui/placement.h"

namespace {

struct TReader {
  const std::uint8_t* Data;
  std::size_t Size;
  bool Any;
  int Next() {
    std::int32_t value = 0;
    const std::size_t n = std::min(Size, sizeof value);
    std::memcpy(&value, Data, n);
    Data += n;
    Size -= n;
    // Screens' sizes: within ±32768, as a desktop of several screens has them.
    return Any ? value : static_cast<std::int16_t>(value);
  }
};

void CheckAxis(long long asked, long long length, long long areaStart, long long areaLength, long long start,
               long long kept) {
  const long long areaEnd = std::min(areaStart + areaLength, static_cast<long long>(INT_MAX));
  const long long wanted = std::max(length, 0LL);
  FUZZ_REQUIRE(kept >= 0 && kept <= areaEnd - areaStart);
  FUZZ_REQUIRE(start >= areaStart && start + kept <= areaEnd);
  if (wanted > areaEnd - areaStart) {
    FUZZ_REQUIRE(start == areaStart && kept == areaEnd - areaStart);  // at the start, cut to the area
  } else {
    FUZZ_REQUIRE(kept == wanted);
    FUZZ_REQUIRE(start == std::clamp(asked, areaStart, areaEnd - wanted));  // the nearest place that fits
  }
}

void CheckKeepInside(const ui::TPixelRect& frame, const ui::TPixelRect& area) {
  const ui::TPixelRect kept = ui::KeepInside(frame, area);
  if (area.Width <= 0 || area.Height <= 0) {
    FUZZ_REQUIRE(kept == frame);  // no area known: left where asked
    return;
  }
  CheckAxis(frame.Left, frame.Width, area.Left, area.Width, kept.Left, kept.Width);
  CheckAxis(frame.Top, frame.Height, area.Top, area.Height, kept.Top, kept.Height);
  FUZZ_REQUIRE(ui::KeepInside(kept, area) == kept);
}

void CheckFitContent(int width, int height, int roomWidth, int roomHeight, int bar) {
  const ui::TScrolledSize size = ui::FitContent(width, height, roomWidth, roomHeight, bar);
  // A bar each way that needs one, until no new way needs one.
  bool across = false, down = false;
  for (int round = 0; round < 3; ++round) {
    across = static_cast<long long>(width) + (down ? bar : 0) > roomWidth;
    down = static_cast<long long>(height) + (across ? bar : 0) > roomHeight;
  }
  FUZZ_REQUIRE(size.ScrollsAcross == across && size.ScrollsDown == down);
  FUZZ_REQUIRE(size.Width == std::min(static_cast<long long>(width) + (down ? bar : 0), static_cast<long long>(roomWidth)));
  FUZZ_REQUIRE(size.Height == std::min(static_cast<long long>(height) + (across ? bar : 0), static_cast<long long>(roomHeight)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  TReader in{data + 1, size - 1, (data[0] & 1) != 0};
  ui::TPixelRect frame{}, area{};
  frame.Left = in.Next(), frame.Top = in.Next(), frame.Width = in.Next(), frame.Height = in.Next();
  area.Left = in.Next(), area.Top = in.Next(), area.Width = in.Next(), area.Height = in.Next();
  CheckKeepInside(frame, area);
  // Content and room are sizes, a scroll bar a few pixels.
  const auto size_of = [&] { return static_cast<int>(static_cast<unsigned>(in.Next()) & INT_MAX); };
  const int width = size_of(), height = size_of(), roomWidth = size_of(), roomHeight = size_of();
  CheckFitContent(width, height, roomWidth, roomHeight, size_of() % 64);
  return 0;
}
