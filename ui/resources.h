#pragma once
// The resource types and their lookup by id. The data is the program's
// (resources/), handed over once at start-up; the backend reads a template
// as a dialog manager does.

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

// An icon as pixels, row by row from the top, each 0xAARRGGBB: what every
// toolkit can make its own icon or bitmap of.
struct TIconResource {
  int Id;
  int Width;
  int Height;
  const std::uint32_t* Pixels;
};

struct TResourceTable {
  std::span<const TMenuResource> Menus;
  std::span<const TDialogTemplate> Dialogs;
  std::span<const TIconResource> Icons;
};

// The program's resources, from now on what the lookups below search.
void UseResources(const TResourceTable& table);

// nullptr when the program has no such resource.
const TDialogTemplate* FindDialogTemplate(int id);
const TMenuResource* FindMenu(int id);
const TIconResource* FindIcon(int id);

}  // namespace ui
