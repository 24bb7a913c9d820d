#include "ui/box_layout.h"

#include <algorithm>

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

namespace {

// The letters a box's text can hold: Windows-1251 has Latin and Cyrillic ones.
bool IsLetter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
         (c >= 0x400 && c <= 0x4FF);
}

}  // namespace

std::vector<std::size_t> BrokenWordJoints(std::u32string_view text) {
  std::vector<std::size_t> joints;
  for (std::size_t i = 1; i + 2 < text.size(); ++i) {
    if (text[i] != U'-' || !IsLetter(text[i - 1])) continue;
    const std::size_t lineBreak = text[i + 1] == U'\r' && text[i + 2] == U'\n' ? 2 : text[i + 1] == U'\n' ? 1 : 0;
    if (lineBreak == 0 || i + lineBreak + 1 >= text.size() || !IsLetter(text[i + lineBreak + 1])) continue;
    for (std::size_t k = 0; k <= lineBreak; ++k) joints.push_back(i + k);
    i += lineBreak;
  }
  return joints;
}

std::string ReaderText(const char* text) {
  std::u32string points;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) points += detail::DecodeWin1251(static_cast<unsigned char>(*c));
  const std::vector<std::size_t> joints = BrokenWordJoints(points);
  std::string reader;
  for (std::size_t i = 0, next = 0; text != nullptr && text[i] != '\0'; ++i) {
    if (next < joints.size() && joints[next] == i) {
      ++next;
      continue;
    }
    reader += text[i];
  }
  return reader;
}

TFlowingText FlowingText(const char* text) {
  // The text with its broken words whole and one LF between paragraphs.
  const std::string whole = ReaderText(text);
  std::string joined;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == '\r' && i + 1 < whole.size() && whole[i + 1] == '\n') continue;
    if (whole[i] != '\n') {
      joined += whole[i];
      continue;
    }
    const bool paragraph = i + 1 >= whole.size() || whole[i + 1] == ' ' || whole[i + 1] == '\n' || whole[i + 1] == '\r';
    joined += paragraph ? '\n' : ' ';
  }
  TFlowingText paragraphs;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find('\n', start), joined.size());
    std::string_view line(joined.data() + start, end - start);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (!line.empty()) {
      std::vector<std::string> pieces(1);
      for (std::size_t i = 0; i < line.size(); ++i) {
        pieces.back() += line[i];
        // After a run of spaces, or a comma no space follows.
        if (i + 1 < line.size() && (line[i] == ' ' || line[i] == ',') && line[i + 1] != ' ') pieces.emplace_back();
      }
      paragraphs.push_back(std::move(pieces));
    }
    start = end + 1;
  }
  return paragraphs;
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

TBoxPlaces PlaceBox(const TBoxSizes& sizes) {
  TBoxPlaces places{};
  const int buttonsHeight = sizes.Gap + sizes.ButtonHeight;
  const int withIcon = 2 * sizes.Margin + sizes.Icon + sizes.Gap;
  places.IconShown = sizes.Icon > 0 && sizes.RoomWidth - withIcon >= sizes.RoomWidth / 2;
  const int textLeft = sizes.Margin + (places.IconShown ? sizes.Icon + sizes.Gap : 0);
  const TScrolledSize shown =
      FitContent(sizes.TextWidth, sizes.TextHeight, std::max(sizes.RoomWidth - textLeft - sizes.Margin, 1),
                 std::max(sizes.RoomHeight - 2 * sizes.Margin - buttonsHeight, 1), sizes.ScrollBar);
  places.ScrollsAcross = shown.ScrollsAcross;
  places.ScrollsDown = shown.ScrollsDown;

  const int row = sizes.Buttons * sizes.ButtonWidth + std::max(sizes.Buttons - 1, 0) * sizes.Gap;
  // The caption gives way to the screen; the text and the buttons do not.
  places.Width = std::max({textLeft + shown.Width + sizes.Margin, row + 2 * sizes.Margin,
                           std::min(sizes.CaptionWidth, sizes.RoomWidth)});
  const int icon = places.IconShown ? sizes.Icon : 0;
  // A text shorter than the icon stands at the icon's middle.
  places.Text = {textLeft, sizes.Margin + std::max(icon - shown.Height, 0) / 2, shown.Width, shown.Height};
  if (places.IconShown) places.Icon = {sizes.Margin, sizes.Margin, sizes.Icon, sizes.Icon};
  const int buttonsTop = sizes.Margin + std::max(icon, shown.Height) + sizes.Gap;
  for (int i = 0, left = (places.Width - row) / 2; i < sizes.Buttons; ++i, left += sizes.ButtonWidth + sizes.Gap)
    places.Buttons.push_back({left, buttonsTop, sizes.ButtonWidth, sizes.ButtonHeight});
  places.Height = buttonsTop + sizes.ButtonHeight + sizes.Margin;
  return places;
}

}  // namespace ui
