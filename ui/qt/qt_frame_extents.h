#pragma once
// What the window manager's frame around a top-level window will be, learnt
// before the window is mapped where the platform can tell, so the window maps
// at its final size and paints once; and a wait for the window to be exposed
// that sleeps on the event queue instead of spinning.

#include <QMargins>
#include <optional>

class QWindow;

namespace ui::qt {

// The frame's widths for a created but unmapped window, or nothing when the
// platform or its window manager cannot tell before mapping (no window
// manager, one that does not answer _NET_REQUEST_FRAME_EXTENTS within limitMs).
std::optional<QMargins> FrameMarginsBeforeMapping(QWindow& window, int limitMs);

// Runs the event loop until the window is exposed or limitMs have passed;
// whether it was exposed.
bool WaitUntilExposed(QWindow& window, int limitMs);

}  // namespace ui::qt
