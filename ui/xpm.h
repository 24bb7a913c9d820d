#pragma once
// An icon's drawing, kept as XPM for the people who draw it, turned into the
// pixels the resources hold while compiling, so no backend needs an XPM
// reader: one character a pixel, colours "c #RRGGBB" or "c None". A drawing
// of another form, or not of the size declared, stops the build.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ui {

namespace detail {

// Reached only for a drawing this reader does not take; being non-constexpr,
// it turns that into a build error.
void NotAnXpmOfOneCharacterAPixel();

constexpr int XpmNumber(const char*& text) {
  while (*text == ' ') ++text;
  if (*text < '0' || *text > '9') NotAnXpmOfOneCharacterAPixel();
  int value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + (*text++ - '0');
  return value;
}

constexpr std::uint32_t XpmHex(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  NotAnXpmOfOneCharacterAPixel();
  return 0;
}

// "X c #RRGGBB" as 0xFFRRGGBB, "X c None" as 0 (transparent).
constexpr std::uint32_t XpmColour(const char* line) {
  const char* at = line + 1;
  while (*at == ' ' || *at == '\t') ++at;
  if (*at++ != 'c') NotAnXpmOfOneCharacterAPixel();
  while (*at == ' ' || *at == '\t') ++at;
  if (at[0] == 'N' && at[1] == 'o' && at[2] == 'n' && at[3] == 'e') return 0;
  if (*at++ != '#') NotAnXpmOfOneCharacterAPixel();
  std::uint32_t rgb = 0;
  for (int i = 0; i < 6; ++i) rgb = rgb << 4 | XpmHex(at[i]);
  return 0xFF000000u | rgb;
}

}  // namespace detail

// Row by row from the top, each pixel 0xAARRGGBB.
template <int Width, int Height>
using TIconPixels = std::array<std::uint32_t, static_cast<std::size_t>(Width) * Height>;

template <int Width, int Height>
consteval TIconPixels<Width, Height> XpmPixels(const char* const* xpm) {
  const char* header = xpm[0];
  const int width = detail::XpmNumber(header), height = detail::XpmNumber(header);
  const int colours = detail::XpmNumber(header), charsPerPixel = detail::XpmNumber(header);
  if (width != Width || height != Height || charsPerPixel != 1 || colours < 1 || colours > 256)
    detail::NotAnXpmOfOneCharacterAPixel();
  std::array<std::uint32_t, 256> table{};
  std::array<bool, 256> known{};
  for (int i = 1; i <= colours; ++i) {
    const auto key = static_cast<unsigned char>(xpm[i][0]);
    table[key] = detail::XpmColour(xpm[i]);
    known[key] = true;
  }
  TIconPixels<Width, Height> pixels{};
  for (int y = 0; y < Height; ++y) {
    const char* row = xpm[1 + colours + y];
    for (int x = 0; x < Width; ++x) {
      const auto key = static_cast<unsigned char>(row[x]);
      if (key == 0 || !known[key]) detail::NotAnXpmOfOneCharacterAPixel();
      pixels[static_cast<std::size_t>(y * Width + x)] = table[key];
    }
    if (row[Width] != '\0') detail::NotAnXpmOfOneCharacterAPixel();
  }
  return pixels;
}

}  // namespace ui
