#include <cstdint>
#include <cstring>
#include <map>

#include "ui/win32/win32_internal.h"

namespace ui::win32 {
namespace {

// Nearest neighbour: the 16-colour picture keeps its hard edges at any size.
::HICON IconFromPixels(const TIconResource& icon, int size) {
  if (icon.Pixels == nullptr || icon.Width <= 0 || icon.Height <= 0) return nullptr;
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
  // 0xAARRGGBB words are the DIB's B, G, R, A bytes.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out[y * size + x] = icon.Pixels[static_cast<std::size_t>(y * icon.Height / size * icon.Width + x * icon.Width / size)];
  const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  const ::HICON made = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return made;
}

}  // namespace

::HICON ProgramIcon(HINSTANCE instance, int id, int size) {
  static std::map<std::pair<int, int>, ::HICON> made;
  if (const auto found = made.find({id, size}); found != made.end()) return found->second;
  ::HICON icon = static_cast<::HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (icon == nullptr)
    if (const TIconResource* resource = FindIcon(id)) icon = IconFromPixels(*resource, size);
  made[{id, size}] = icon;
  return icon;
}

}  // namespace ui::win32
