/*
 * Decides dialog geometry, key meanings, field names and first focus from plain numbers and the
 * template, keeping no state between calls. BaseUnitsFromMetrics yields the units that
 * DialogUnitsToPixels scales by. NamingTexts and FirstFocus answer with item indexes into the
 * template, -1 standing for none.
 */
#include "ui/dialog_manager.h"

#include "ui/resources.h"
#include "ui/windows.h"

namespace ui {

// Both divisions drop the remainder: a width of 370 gives 14, then (14 + 1) / 2 = 7.
TBaseUnits BaseUnitsFromMetrics(int lettersWidth, int height) {
  // Half of (width of the 52 letters / 26 + 1).
  return {(lettersWidth / 26 + 1) / 2, height};
}

namespace {

// value * numerator / denominator, rounded half away from zero, as the platform's MulDiv.
int MulDiv(int value, int numerator, int denominator) {
  // Widened before multiplying so that the product cannot overflow an int. A negative product is
  // rounded by its size: -3 * 6 / 4 becomes -((18 + 2) / 4) = -5, where adding half directly would
  // give -4. The denominator must be positive.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

}  // namespace

TPixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, TBaseUnits units) {
  return {MulDiv(x, units.X, 4), MulDiv(y, units.Y, 8), MulDiv(cx, units.X, 4), MulDiv(cy, units.Y, 8)};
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

namespace {

bool IsText(const TDialogItem& item) {
  return item.Class == TControlClass::Static && (item.Style & SS_TYPEMASK) != SS_BLACKFRAME && item.Text != nullptr &&
         *item.Text != '\0';
}

bool IsNamed(const TDialogItem& item) { return item.Class == TControlClass::Edit || item.Class == TControlClass::ListBox; }

bool Usable(const TDialogItem& item) { return (item.Style & WS_VISIBLE) != 0 && (item.Style & WS_DISABLED) == 0; }

}  // namespace

std::vector<int> NamingTexts(const TDialogTemplate& dialogTemplate) {
  const auto items = dialogTemplate.Items;
  std::vector<int> names(items.size(), -1);
  for (std::size_t t = 0; t < items.size(); ++t) {
    const TDialogItem& text = items[t];
    if (!IsText(text)) continue;
    // Doubled, so that the middle of a row of odd height is whole.
    const int middle = 2 * text.Y + text.Cy;
    int beside = -1, below = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const TDialogItem& c = items[i];
      if (!IsNamed(c)) continue;
      // Both edges are doubled to match middle: a text at Y 10, height 9 has middle 29, and an
      // edit at Y 8, height 12 spans 16 to 40, so they share a row.
      const bool sameRow = 2 * c.Y <= middle && middle <= 2 * (c.Y + c.Cy) && c.X >= text.X;
      if (sameRow) {
        if (beside < 0 || c.X < items[static_cast<std::size_t>(beside)].X) beside = static_cast<int>(i);
      } else if (c.Y >= text.Y && c.X < text.X + text.Cx && c.X + c.Cx > text.X) {
        if (below < 0 || c.Y < items[static_cast<std::size_t>(below)].Y) below = static_cast<int>(i);
      }
    }
    // A field on the row wins over one below. If the chosen field already has a name, this text
    // names nothing; it does not move on to another field.
    const int target = beside >= 0 ? beside : below;
    if (target >= 0 && names[static_cast<std::size_t>(target)] < 0) names[static_cast<std::size_t>(target)] = static_cast<int>(t);
  }
  return names;
}

int FirstFocus(const TDialogTemplate& dialogTemplate, const std::function<bool(std::size_t)>& editEmpty) {
  const auto items = dialogTemplate.Items;
  // Two passes, so an empty edit late in the template still comes before an earlier button or
  // list. Disabled items are passed over in both.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Class == TControlClass::Edit && Usable(items[i]) && editEmpty(i)) return static_cast<int>(i);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Class != TControlClass::Static && Usable(items[i])) return static_cast<int>(i);
  return -1;
}

}  // namespace ui
