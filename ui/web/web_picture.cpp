#include "ui/web/web_picture.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace ui::web {

// The icon is kept as XPM: a header, one line a colour, one line a row.
TPicture PictureFromIcon(const TIconResource& icon) {
  TPicture picture;
  const char* const* lines = icon.Xpm;
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (lines == nullptr || std::sscanf(lines[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
      width <= 0 || height <= 0 || perPixel <= 0)
    return picture;
  std::map<std::string, std::uint32_t> palette;  // 0 for None: transparent
  for (int i = 0; i < colours; ++i) {
    const char* line = lines[1 + i];
    const std::string key(line, strnlen(line, static_cast<std::size_t>(perPixel)));
    const char* colour = std::strstr(line + key.size(), "c ");
    unsigned rgb = 0;
    palette[key] = colour != nullptr && std::sscanf(colour, "c #%6x", &rgb) == 1 ? (rgb << 8) | 0xFF : 0;
  }
  picture.Width = width;
  picture.Height = height;
  picture.Rgba.resize(static_cast<std::size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    const char* row = lines[1 + colours + y];
    for (int x = 0; x < width && std::strlen(row) >= static_cast<std::size_t>((x + 1) * perPixel); ++x) {
      const auto found = palette.find(std::string(row + x * perPixel, static_cast<std::size_t>(perPixel)));
      const std::uint32_t rgba = found != palette.end() ? found->second : 0;
      std::uint8_t* pixel = &picture.Rgba[static_cast<std::size_t>((y * width + x) * 4)];
      pixel[0] = rgba >> 24;
      pixel[1] = (rgba >> 16) & 0xFF;
      pixel[2] = (rgba >> 8) & 0xFF;
      pixel[3] = rgba & 0xFF;
    }
  }
  return picture;
}

}  // namespace ui::web
