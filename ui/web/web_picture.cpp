#include "ui/web/web_picture.h"

namespace ui::web {

std::vector<std::uint8_t> RgbaBytes(const TIconResource& icon) {
  std::vector<std::uint8_t> bytes;
  const int count = icon.Pixels != nullptr && icon.Width > 0 && icon.Height > 0 ? icon.Width * icon.Height : 0;
  bytes.reserve(static_cast<std::size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t argb = icon.Pixels[i];
    for (const int shift : {16, 8, 0, 24}) bytes.push_back(static_cast<std::uint8_t>(argb >> shift));
  }
  return bytes;
}

}  // namespace ui::web
