#pragma once
// An icon resource as the bytes a canvas takes.

#include <cstdint>
#include <vector>

#include "ui/resources.h"

namespace ui::web {

// Red, green, blue, alpha for each pixel, row by row from the top.
std::vector<std::uint8_t> RgbaBytes(const TIconResource& icon);

}  // namespace ui::web
