#include "ui/placement.h"

#include <algorithm>
#include <climits>

namespace ui {

namespace {

// One axis: the length cut to the area's and never below nothing, the start
// kept where it fits, pulled in where it would stick out past the end, and
// never before the area's start. Worked in wider integers, and the area taken
// to end where an int does, so that no screen's numbers overflow.
void Keep(int& start, int& length, int areaStart, int areaLength) {
  const long long areaEnd = std::min(static_cast<long long>(areaStart) + areaLength, static_cast<long long>(INT_MAX));
  const long long kept = std::clamp(static_cast<long long>(length), 0LL, areaEnd - areaStart);
  start = static_cast<int>(std::clamp(static_cast<long long>(start), static_cast<long long>(areaStart), areaEnd - kept));
  length = static_cast<int>(kept);
}

}  // namespace

TPixelRect KeepInside(TPixelRect frame, TPixelRect area) {
  if (area.Width <= 0 || area.Height <= 0) return frame;
  Keep(frame.Left, frame.Width, area.Left, area.Width);
  Keep(frame.Top, frame.Height, area.Top, area.Height);
  return frame;
}

TScrolledSize FitContent(int contentWidth, int contentHeight, int roomWidth, int roomHeight, int scrollBar) {
  const long long width = contentWidth, height = contentHeight;
  TScrolledSize size{contentWidth, contentHeight, width > roomWidth, height > roomHeight};
  // A scroll bar one way takes room the other way, which may then scroll too.
  if (size.ScrollsAcross && !size.ScrollsDown) size.ScrollsDown = height + scrollBar > roomHeight;
  if (size.ScrollsDown && !size.ScrollsAcross) size.ScrollsAcross = width + scrollBar > roomWidth;
  size.Width = static_cast<int>(std::min(width + (size.ScrollsDown ? scrollBar : 0), static_cast<long long>(roomWidth)));
  size.Height =
      static_cast<int>(std::min(height + (size.ScrollsAcross ? scrollBar : 0), static_cast<long long>(roomHeight)));
  return size;
}

}  // namespace ui
