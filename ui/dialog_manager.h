#pragma once
// The dialog manager's rules that need no toolkit: where a control goes in
// pixels, what Enter and Esc do, which text names a field and where the
// dialog opens. A backend measures the font, reads the keys and makes the
// controls; these decide, the same on every screen.

#include <functional>
#include <vector>

namespace ui {

struct TDialogTemplate;

// Dialog base units of a font: the average width of the Latin letters and the height.
struct TBaseUnits {
  int X;
  int Y;
};
// The platform's rule, from the width of the 52 letters A..Z a..z and the font's height.
TBaseUnits BaseUnitsFromMetrics(int lettersWidth, int height);

struct TPixelRect {
  int Left, Top, Width, Height;
  bool operator==(const TPixelRect&) const = default;
};
// A rectangle in dialog units to pixels as the platform's dialog manager
// maps a control: each of the four numbers on its own, rounded.
TPixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, TBaseUnits units);

enum class TDialogKey { Enter, Escape, CloseBox };
// What a key does: press the focused push button, or press the button of this id.
struct TKeyAction {
  bool PressFocusedButton;
  int ButtonId;
  bool operator==(const TKeyAction&) const = default;
};
TKeyAction DialogKeyAction(TDialogKey key, bool focusOnPushButton);

// The end code of a dialog whose loop ended with the program's: no button was pressed.
int DialogCodeWithoutButton();

// For each item of the template, the index of the static text that names it
// to a reader, or -1. A text names the edit or list that starts on its row
// to its right, the nearest one, or else the nearest one below it that it
// overlaps across; a control keeps the first text that names it.
std::vector<int> NamingTexts(const TDialogTemplate& dialogTemplate);

// The index of the item the dialog opens in, or -1: the first visible edit
// left empty (a dialog that comes back because a field was left empty opens
// in that field), else the first visible control that is not a static text.
// editEmpty(index) tells whether the edit at that index holds no text.
int FirstFocus(const TDialogTemplate& dialogTemplate, const std::function<bool(std::size_t)>& editEmpty);

}  // namespace ui
