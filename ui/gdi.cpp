#include "ui/gdi.h"

#include <cstring>

namespace ui {
namespace {
int LiveObjects = 0;

LOGFONT MakeSystemFont() {
  LOGFONT font{};
  font.lfHeight = 16;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = ANSI_CHARSET;
  std::strcpy(font.lfFaceName, "System");
  return font;
}
}  // namespace

TFontObject& SystemFont() {
  static TFontObject font(MakeSystemFont());
  return font;
}

HFONT CreateFontIndirect(const LOGFONT& font) {
  ++LiveObjects;
  return new TFontObject(font);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto* font = dynamic_cast<TFontObject*>(object);
  if (dc == nullptr || font == nullptr) return nullptr;
  TFontObject* previous = dc->SelectedFont;
  dc->SelectedFont = font;
  return previous;
}

bool DeleteObject(HGDIOBJ object) {
  if (object == nullptr || object == &SystemFont()) return false;
  --LiveObjects;
  delete object;
  return true;
}

int LiveGdiObjects() { return LiveObjects; }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  const COLORREF previous = dc->TextColor;
  dc->TextColor = color;
  return previous;
}

bool TextOut(HDC dc, int x, int y, const char* text, int count) {
  if (dc == nullptr || text == nullptr || count < 0) return false;
  dc->DrawText(x, y, std::string_view(text, static_cast<std::size_t>(count)), dc->SelectedFont->Font,
               dc->TextColor, dc->BackColor);
  return true;
}

HICON LoadIcon(int resourceId) { return FindIcon(resourceId); }

bool DrawIcon(HDC dc, int x, int y, HICON icon) {
  if (dc == nullptr || icon == nullptr) return false;
  dc->DrawIcon(x, y, *icon);
  return true;
}

}  // namespace ui
