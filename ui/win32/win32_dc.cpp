#include <cstring>
#include <string>

#include "ui/win32/win32_internal.h"
#include "ui/win32/win32_text.h"

namespace ui::win32 {

int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

UINT DpiOf(HWND window) {
  // Found at run time: Windows before 10 and older Wine lack it.
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr && window != nullptr)
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
  const ::HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

bool HasCyrillicFace(const std::wstring& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW wanted{};
  wanted.lfCharSet = RUSSIAN_CHARSET;
  std::wmemcpy(wanted.lfFaceName, face.c_str(), face.size() + 1);
  bool found = false;
  const ::HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

LOGFONTW WideFont(const ui::LOGFONT& font, UINT dpi) {
  LOGFONTW wide{};
  wide.lfHeight = Scaled(font.lfHeight, dpi);
  wide.lfWidth = Scaled(font.lfWidth, dpi);
  wide.lfEscapement = font.lfEscapement;
  wide.lfOrientation = font.lfOrientation;
  wide.lfWeight = font.lfWeight;
  wide.lfItalic = font.lfItalic;
  wide.lfUnderline = font.lfUnderline;
  wide.lfStrikeOut = font.lfStrikeOut;
  wide.lfCharSet = font.lfCharSet;
  wide.lfOutPrecision = font.lfOutPrecision;
  wide.lfClipPrecision = font.lfClipPrecision;
  wide.lfQuality = font.lfQuality;
  wide.lfPitchAndFamily = font.lfPitchAndFamily;
  std::wstring face = ToWide(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName)));
  // Windows' "Courier" is a bitmap face of three small sizes without Cyrillic;
  // an outline face of its kind draws the banner's 45 pixels in Russian
  // (Wine has no Courier New of its own, but the host's fonts).
  if (_wcsicmp(face.c_str(), L"Courier") == 0)
    for (const wchar_t* standIn : {L"Courier New", L"Liberation Mono", L"Nimbus Mono PS", L"DejaVu Sans Mono"})
      if (HasCyrillicFace(standIn)) {
        face = standIn;
        break;
      }
  face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  std::wmemcpy(wide.lfFaceName, face.c_str(), face.size() + 1);
  return wide;
}

TWin32DC::TWin32DC(::HDC dc, UINT dpi, HINSTANCE instance) : Dc(dc), Dpi(dpi), Instance(instance) {
  BackColor = GetBkColor(dc);
  TextColor = GetTextColor(dc);
}

void TWin32DC::DrawText(int x, int y, std::string_view text, const ui::LOGFONT& font, COLORREF textColor,
                        COLORREF backColor) {
  const LOGFONTW wide = WideFont(font, Dpi);
  const ::HFONT made = CreateFontIndirectW(&wide);
  const ::HGDIOBJ previous = SelectObject(Dc, made);
  SetTextColor(Dc, textColor);
  SetBkColor(Dc, backColor);
  SetBkMode(Dc, OPAQUE);
  const std::wstring line = ToWide(text);
  TextOutW(Dc, Scaled(x, Dpi), Scaled(y, Dpi), line.c_str(), static_cast<int>(line.size()));
  SelectObject(Dc, previous);
  DeleteObject(made);
}

void TWin32DC::DrawIcon(int x, int y, const TIconResource& icon) {
  const int size = Scaled(32, Dpi);
  if (const ::HICON handle = ProgramIcon(Instance, icon.Id, size))
    DrawIconEx(Dc, Scaled(x, Dpi), Scaled(y, Dpi), handle, size, size, 0, nullptr, DI_NORMAL);
}

}  // namespace ui::win32
