#pragma once
// The few GDI calls a Paint makes. A device context keeps the selected font
// and text colour; the backend behind it draws.

#include <cstdint>
#include <string_view>

#include "ui/resources.h"
#include "ui/windows.h"

namespace ui {

class TGdiObject {
 public:
  virtual ~TGdiObject() = default;
};

class TFontObject : public TGdiObject {
 public:
  explicit TFontObject(const LOGFONT& font) : Font(font) {}
  LOGFONT Font;
};

using HGDIOBJ = TGdiObject*;
using HFONT = TFontObject*;
using HICON = const TIconResource*;

// The font a fresh display context holds: the platform's system font.
TFontObject& SystemFont();

class TDeviceContext {
 public:
  virtual ~TDeviceContext() = default;

  // The cells of the text are filled with backColor, as the default opaque mode does.
  virtual void DrawText(int x, int y, std::string_view text, const LOGFONT& font, COLORREF textColor,
                        COLORREF backColor) = 0;
  virtual void DrawIcon(int x, int y, const TIconResource& icon) = 0;

  TFontObject* SelectedFont = &SystemFont();
  COLORREF TextColor = RGB(0, 0, 0);
  COLORREF BackColor = RGB(255, 255, 255);
};

using HDC = TDeviceContext*;

struct PAINTSTRUCT {
  HDC hdc;
  bool fErase;
  RECT rcPaint;
};

// Fonts made here live until DeleteObject; the count lets a test see leaks.
HFONT CreateFontIndirect(const LOGFONT& font);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
bool DeleteObject(HGDIOBJ object);
int LiveGdiObjects();

COLORREF SetTextColor(HDC dc, COLORREF color);
bool TextOut(HDC dc, int x, int y, const char* text, int count);

// Icons are resources: loading one allocates nothing.
HICON LoadIcon(int resourceId);
bool DrawIcon(HDC dc, int x, int y, HICON icon);

}  // namespace ui
