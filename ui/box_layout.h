#pragma once
// What a message box of a style holds, decided without a toolkit: its icon,
// its buttons with their labels and answers, which one Enter and Esc press,
// and the answer when the box goes without a button.

#include <span>
#include <string>
#include <string_view>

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

}  // namespace ui
