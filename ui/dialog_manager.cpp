#include "ui/dialog_manager.h"

#include "ui/windows.h"

namespace ui {

TBaseUnits BaseUnitsFromMetrics(int lettersWidth, int height) {
  // Half of (width of the 52 letters / 26 + 1).
  return {(lettersWidth / 26 + 1) / 2, height};
}

TPixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, TBaseUnits units) {
  const int left = x * units.X / 4;
  const int top = y * units.Y / 8;
  const int right = (x + cx) * units.X / 4;
  const int bottom = (y + cy) * units.Y / 8;
  return {left, top, right - left, bottom - top};
}

TKeyAction DialogKeyAction(TDialogKey key, bool focusOnPushButton) {
  switch (key) {
    case TDialogKey::Enter:
      // Enter presses the focused push button; elsewhere it means OK.
      return focusOnPushButton ? TKeyAction{true, 0} : TKeyAction{false, IDOK};
    case TDialogKey::Escape:
      return {false, IDCANCEL};
    case TDialogKey::CloseBox:
      // The close box acts as the button with id 2.
      return {false, IDCANCEL};
  }
  return {false, 0};
}

int DialogCodeWithoutButton() { return IDCANCEL; }

}  // namespace ui
