#pragma once
// The dialog manager's rules that need no toolkit: where a control goes in
// pixels, and what Enter and Esc do. A backend measures the font and reads
// the keys; these decide.

namespace ui {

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
// A rectangle in dialog units to pixels, edge by edge, so widths do not drift.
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

}  // namespace ui
