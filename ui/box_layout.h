#pragma once
// What a message box of a style holds, decided without a toolkit: its icon,
// its buttons with their labels and answers, which one Enter and Esc press,
// and the answer when the box goes without a button.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/placement.h"

namespace ui {

enum class TBoxIcon { None, Hand, Question, Exclamation, Information };

struct TBoxButton {
  const char* Label;  // Windows-1251
  int Answer;
};

struct TBoxLayout {
  TBoxIcon Icon;
  std::span<const TBoxButton> Buttons;  // left to right
  int DefaultAnswer;                    // the button Enter presses
  int EscapeAnswer;                     // the button Esc presses
  int AnswerWithoutButton;              // the box ended otherwise

  // An error or a warning is told to a screen reader as an alert; a message
  // or a question as a dialog.
  bool IsAlert() const { return Icon == TBoxIcon::Hand || Icon == TBoxIcon::Exclamation; }
};

TBoxLayout BoxLayoutFor(unsigned style);

// The whole box as plain text, as the platform's boxes copy themselves:
// caption, text and buttons between dashed lines, every line ended with the
// platform's lineEnd, the text's own line breaks too. Windows-1251.
std::string BoxAsText(const char* caption, const char* text, unsigned style, std::string_view lineEnd);

// What a screen reader is not given of a text: the hyphen and the line break
// (LF or CR LF) of each word broken at a line's end between two letters, so
// that it hears the word whole. Their positions, in order.
std::vector<std::size_t> BrokenWordJoints(std::u32string_view text);
// A box's text as a screen reader is given it, its broken words whole. Windows-1251.
std::string ReaderText(const char* text);

// A box's text as it may flow where a screen is too narrow for its lines:
// paragraphs, each as the pieces a line may end after (a space, or a comma
// where there is none, as in a list of years). A line that starts with a
// space starts a paragraph; a word broken at a line's end is whole again;
// the other lines run on. A picture never flows: keep its lines. Windows-1251.
using TFlowingText = std::vector<std::vector<std::string>>;
TFlowingText FlowingText(const char* text);

// A box in pixels, for a toolkit that places its own: the icon at the top
// left, the text in its own lines beside it, the buttons in a row under
// both, centred. The text is never re-wrapped: where the room is too small
// it scrolls (FitContent), and on a screen too narrow for the icon beside
// even half the room the icon goes, the text keeping the room.
// The margin and the gap of every backend's box, in pixels at 96 dpi (a
// toolkit's logical pixel): the same box wherever it is shown.
constexpr int BoxMargin = 12, BoxGap = 10;

struct TBoxSizes {
  int TextWidth, TextHeight;       // the text's own lines, as the font measures them
  int Icon;                        // the icon's side; 0 for none
  int ButtonWidth, ButtonHeight;   // each button
  int Buttons;                     // how many
  int CaptionWidth;                // the client width the caption asks for, 0 for none
  int Margin;                      // around everything
  int Gap;                         // icon to text, text to buttons, button to button
  int ScrollBar;                   // a scroll bar's breadth
  int RoomWidth, RoomHeight;       // the largest client area the screen leaves
};

struct TBoxPlaces {
  int Width, Height;               // the client area
  bool IconShown;
  TPixelRect Icon;                 // empty when not shown
  TPixelRect Text;                 // the area the text shows in, its scroll bars included
  bool ScrollsAcross, ScrollsDown;
  std::vector<TPixelRect> Buttons; // left to right
  bool operator==(const TBoxPlaces&) const = default;
};

TBoxPlaces PlaceBox(const TBoxSizes& sizes);

}  // namespace ui
