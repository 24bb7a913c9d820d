#include "ui/placement.h"

#include <algorithm>

namespace ui {

namespace {

// One axis: the start kept where the length fits, pulled in where it would
// stick out past the end, and never before the area's start.
void Keep(int& start, int& length, int areaStart, int areaLength) {
  length = std::min(length, areaLength);
  start = std::max(std::min(start, areaStart + areaLength - length), areaStart);
}

}  // namespace

TPixelRect KeepInside(TPixelRect frame, TPixelRect area) {
  if (area.Width <= 0 || area.Height <= 0) return frame;
  Keep(frame.Left, frame.Width, area.Left, area.Width);
  Keep(frame.Top, frame.Height, area.Top, area.Height);
  return frame;
}

TScrolledSize FitContent(int contentWidth, int contentHeight, int roomWidth, int roomHeight, int scrollBar) {
  TScrolledSize size{contentWidth, contentHeight, contentWidth > roomWidth, contentHeight > roomHeight};
  // A scroll bar one way takes room the other way, which may then scroll too.
  if (size.ScrollsAcross && !size.ScrollsDown) size.ScrollsDown = contentHeight + scrollBar > roomHeight;
  if (size.ScrollsDown && !size.ScrollsAcross) size.ScrollsAcross = contentWidth + scrollBar > roomWidth;
  size.Width = std::min(contentWidth + (size.ScrollsDown ? scrollBar : 0), roomWidth);
  size.Height = std::min(contentHeight + (size.ScrollsAcross ? scrollBar : 0), roomHeight);
  return size;
}

}  // namespace ui
