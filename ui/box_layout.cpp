#include "ui/box_layout.h"

#include "ui/win1251.h"
#include "ui/windows.h"

namespace ui {
namespace {

constexpr TBoxButton YesNo[] = {{"Да"_cp1251, IDYES}, {"Нет"_cp1251, IDNO}};
constexpr TBoxButton OkOnly[] = {{"OK", IDOK}};

TBoxIcon IconFor(unsigned style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return TBoxIcon::Hand;
    case MB_ICONQUESTION: return TBoxIcon::Question;
    case MB_ICONEXCLAMATION: return TBoxIcon::Exclamation;
    case MB_ICONINFORMATION: return TBoxIcon::Information;
    default: return TBoxIcon::None;
  }
}

}  // namespace

TBoxLayout BoxLayoutFor(unsigned style) {
  if ((style & MB_TYPEMASK) == MB_YESNO) return {IconFor(style), YesNo, IDYES, IDNO, IDNO};
  // Esc and the close box answer OK, as they did.
  return {IconFor(style), OkOnly, IDOK, IDOK, IDOK};
}

std::string BoxAsText(const char* caption, const char* text, unsigned style, std::string_view lineEnd) {
  const std::string dashes = std::string(27, '-').append(lineEnd);
  std::string copied = dashes + (caption != nullptr ? caption : "") + std::string(lineEnd) + dashes;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    if (*c == '\r' && c[1] == '\n') continue;
    if (*c == '\n')
      copied += lineEnd;
    else
      copied += *c;
  }
  copied.append(lineEnd).append(dashes);
  for (const TBoxButton& button : BoxLayoutFor(style).Buttons) copied.append(button.Label).append("   ");
  return copied.append(lineEnd).append(dashes);
}

}  // namespace ui
