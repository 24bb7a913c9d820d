#include "ui/web/web_picture.h"

#include <cstring>
#include <string_view>

namespace ui::web {

namespace {

// Reads a decimal number and the spaces after it.
int ReadNumber(const char*& at) {
  int value = 0;
  while (*at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
  while (*at == ' ') ++at;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" as RGBA; anything else ("None") is transparent.
std::uint32_t ReadColour(std::string_view value) {
  if (value.size() < 7 || value[0] != '#') return 0;
  std::uint32_t rgb = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const int digit = HexDigit(value[i]);
    if (digit < 0) return 0;
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  return rgb << 8 | 0xFF;
}

}  // namespace

// The icon is kept as XPM: a header, one line a colour, one line a row.
TPicture PictureFromIcon(const TIconResource& icon) {
  TPicture picture;
  const char* const* lines = icon.Xpm;
  if (lines == nullptr) return picture;
  const char* header = lines[0];
  const int width = ReadNumber(header), height = ReadNumber(header);
  const int colours = ReadNumber(header), perPixel = ReadNumber(header);
  if (width <= 0 || height <= 0 || perPixel <= 0 || colours <= 0) return picture;
  std::vector<std::string_view> keys;
  std::vector<std::uint32_t> values;
  for (int i = 0; i < colours; ++i) {
    const std::string_view line = lines[1 + i];
    if (line.size() < static_cast<std::size_t>(perPixel)) return picture;
    keys.push_back(line.substr(0, static_cast<std::size_t>(perPixel)));
    const std::size_t c = line.find(" c ", static_cast<std::size_t>(perPixel) - 1);
    values.push_back(c == std::string_view::npos ? 0 : ReadColour(line.substr(c + 3)));
  }
  picture.Width = width;
  picture.Height = height;
  picture.Rgba.assign(static_cast<std::size_t>(width * height * 4), 0);
  for (int y = 0; y < height; ++y) {
    const std::string_view row = lines[1 + colours + y];
    for (int x = 0; x < width && row.size() >= static_cast<std::size_t>((x + 1) * perPixel); ++x) {
      const std::string_view key = row.substr(static_cast<std::size_t>(x * perPixel), static_cast<std::size_t>(perPixel));
      std::uint32_t rgba = 0;
      for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k] == key) rgba = values[k];
      std::uint8_t* pixel = &picture.Rgba[static_cast<std::size_t>((y * width + x) * 4)];
      for (int b = 0; b < 4; ++b) pixel[b] = static_cast<std::uint8_t>(rgba >> (24 - 8 * b));
    }
  }
  return picture;
}

}  // namespace ui::web
