#include "ui/placement.h"

#include <algorithm>
#include <climits>

namespace ui {

namespace {

// One axis: the area taken to end where an int does, so that no screen's
// numbers overflow (worked in wider integers), less its margin at each end,
// cut so that a pixel is left; the length cut to what is left and never
// below nothing; the start kept where it fits, pulled in where it would
// stick out past the end, and never before the area's start.
void Keep(int& start, int& length, int areaStart, int areaLength, int margin) {
  const long long end = std::min(static_cast<long long>(areaStart) + areaLength, static_cast<long long>(INT_MAX));
  const long long free = std::clamp(static_cast<long long>(margin), 0LL, (end - areaStart - 1) / 2);
  const long long from = areaStart + free, to = end - free;
  const long long kept = std::clamp(static_cast<long long>(length), 0LL, to - from);
  start = static_cast<int>(std::clamp(static_cast<long long>(start), from, to - kept));
  length = static_cast<int>(kept);
}

int Centred(int length, int overStart, int overLength) {
  const long long start = overStart + (static_cast<long long>(overLength) - length) / 2;
  return static_cast<int>(std::clamp(start, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

}  // namespace

TPixelRect KeepInside(TPixelRect frame, TPixelRect area, int margin) {
  if (area.Width <= 0 || area.Height <= 0) return frame;
  Keep(frame.Left, frame.Width, area.Left, area.Width, margin);
  Keep(frame.Top, frame.Height, area.Top, area.Height, margin);
  return frame;
}

TPixelRect CentredOn(int width, int height, TPixelRect over) {
  return {Centred(width, over.Left, over.Width), Centred(height, over.Top, over.Height), width, height};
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
