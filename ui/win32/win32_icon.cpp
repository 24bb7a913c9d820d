#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ui/win32/win32_internal.h"

namespace ui::win32 {
namespace {

// The layer's picture as 32-bit BGRA rows, top row first; empty when unreadable.
struct TPixels {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Bgra;  // alpha in the top byte
};

TPixels PixelsOf(const TIconResource& icon) {
  TPixels pixels;
  if (icon.Xpm == nullptr) return pixels;
  int colours = 0, perPixel = 0;
  if (std::sscanf(icon.Xpm[0], "%d %d %d %d", &pixels.Width, &pixels.Height, &colours, &perPixel) != 4 ||
      perPixel <= 0 || pixels.Width <= 0 || pixels.Height <= 0)
    return {};
  std::map<std::string, std::uint32_t> palette;
  for (int i = 1; i <= colours; ++i) {
    const std::string line = icon.Xpm[i];
    const std::string key = line.substr(0, static_cast<std::size_t>(perPixel));
    const auto hash = line.find('#', static_cast<std::size_t>(perPixel));
    unsigned rgb = 0;
    const bool opaque = hash != std::string::npos && std::sscanf(line.c_str() + hash + 1, "%6x", &rgb) == 1;
    palette[key] = opaque ? (0xFF000000u | rgb) : 0u;
  }
  pixels.Bgra.reserve(static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height));
  for (int y = 0; y < pixels.Height; ++y) {
    const char* row = icon.Xpm[1 + colours + y];
    for (int x = 0; x < pixels.Width; ++x) {
      const auto found = palette.find(std::string(row + x * perPixel, static_cast<std::size_t>(perPixel)));
      pixels.Bgra.push_back(found != palette.end() ? found->second : 0u);
    }
  }
  return pixels;
}

// Nearest neighbour: the 16-colour picture keeps its hard edges at any size.
::HICON IconFromPixels(const TPixels& pixels, int size) {
  if (pixels.Bgra.empty()) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  const ::HDC screen = GetDC(nullptr);
  const HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                          nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  auto* out = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out[y * size + x] = pixels.Bgra[static_cast<std::size_t>(y * pixels.Height / size * pixels.Width +
                                                               x * pixels.Width / size)];
  const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  const ::HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

}  // namespace

::HICON ProgramIcon(HINSTANCE instance, int id, int size) {
  static std::map<std::pair<int, int>, ::HICON> made;
  if (const auto found = made.find({id, size}); found != made.end()) return found->second;
  ::HICON icon = static_cast<::HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (icon == nullptr)
    if (const TIconResource* resource = FindIcon(id)) icon = IconFromPixels(PixelsOf(*resource), size);
  made[{id, size}] = icon;
  return icon;
}

}  // namespace ui::win32
