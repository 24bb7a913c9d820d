#pragma once
// The program's resources, kept as data the way a resource compiler would
// have laid them out: styles as numbers, geometry in dialog units, texts in
// Windows-1251. The backend reads a template as a dialog manager does.

#include <cstdint>
#include <span>

namespace ui {

enum class TControlClass { Button, Edit, Static, ListBox };

struct TDialogItem {
  TControlClass Class;
  int Id;
  int X, Y, Cx, Cy;
  std::uint32_t Style;
  const char* Text;
};

struct TDialogTemplate {
  int Id;
  std::uint32_t Style;
  int X, Y, Cx, Cy;
  const char* Caption;
  const char* FontName;  // with DS_SETFONT only; otherwise the system font
  int FontPointSize;
  std::span<const TDialogItem> Items;
};

struct TMenuItem {
  const char* Text;  // nullptr for a separator
  int Id;            // 0 for a separator
};

struct TMenuPopup {
  const char* Text;
  std::span<const TMenuItem> Items;
};

struct TMenuResource {
  int Id;
  std::span<const TMenuPopup> Popups;
};

struct TIconResource {
  int Id;
  const char* const* Xpm;  // the picture, as XPM lines
};

// nullptr when the program has no such resource.
const TDialogTemplate* FindDialogTemplate(int id);
const TMenuResource* FindMenu(int id);
const TIconResource* FindIcon(int id);

}  // namespace ui
