#pragma once
// What a message box of a style holds, decided without a toolkit: its icon,
// its buttons with their labels and answers, which one Enter and Esc press,
// and the answer when the box goes without a button.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace ui
