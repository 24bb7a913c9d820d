#pragma once
// Where a window goes so that the user can reach all of it: the place it
// asks for wherever that fits, else the nearest place inside the screen's
// free area (what panels leave), and no larger than that area.

#include "ui/dialog_manager.h"

namespace ui {

// frame and area in screen pixels, frame being the whole outer frame; margin
// pixels of the area kept free on each side (a page's modal off the edge of
// its viewport), less where the area is too small to spare them.
TPixelRect KeepInside(TPixelRect frame, TPixelRect area, int margin = 0);

// A frame of this size over the middle of another (a box over its owner, a
// modal in a page's viewport), before it is kept inside; the odd pixel goes
// to the right and the bottom.
TPixelRect CentredOn(int width, int height, TPixelRect over);

// How much of a content the area shown for it holds, and whether it
// scrolls: the content whole where it fits in room, else cut to room, a
// scroll bar's breadth taken from the other side for each way it scrolls.
struct TScrolledSize {
  int Width, Height;
  bool ScrollsAcross, ScrollsDown;
  bool operator==(const TScrolledSize&) const = default;
};
TScrolledSize FitContent(int contentWidth, int contentHeight, int roomWidth, int roomHeight, int scrollBar);

}  // namespace ui
