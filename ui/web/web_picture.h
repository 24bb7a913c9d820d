#pragma once
// An icon resource as the pixels a canvas takes.

#include <cstdint>
#include <vector>

#include "ui/resources.h"

namespace ui::web {

struct TPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgba;  // row by row, top first
};

TPicture PictureFromIcon(const TIconResource& icon);

}  // namespace ui::web
