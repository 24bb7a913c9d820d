// The main window's look: its class with the program's icon, and the banner
// of the product word and the icon twice, painted at fixed places.

#include "app/oracle_window.h"
#include "resources/ids.h"
#include "ui/gdi.h"
#include "ui/win1251.h"

namespace app {

using namespace ui;
using res::ProgramIcon;

void TOracleWindow::GetWindowClass(WNDCLASS& windowClass) {
  TWindow::GetWindowClass(windowClass);
  windowClass.style |= CS_DBLCLKS;
  windowClass.hIcon = ProgramIcon;
}

void TOracleWindow::Paint(HDC dc, PAINTSTRUCT&) {
  HFONT font = CreateFontIndirect(BannerFont);
  HGDIOBJ previous = SelectObject(dc, font);
  BannerColor = RGB(150, 155, 0);
  SetTextColor(dc, BannerColor);
  TextOut(dc, 130, 45, "Веданор"_cp1251, 7);
  SelectObject(dc, previous);
  DeleteObject(font);
  HICON icon = LoadIcon(ProgramIcon);
  DrawIcon(dc, 3, 3, icon);
  DrawIcon(dc, 407, 3, icon);
}

}  // namespace app
