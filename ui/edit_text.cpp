#include "ui/edit_text.h"

#include "ui/win1251.h"

namespace ui {

bool EditAccepts(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  return detail::EncodeWin1251(c) >= 0;
}

std::string FitToEdit(std::u32string_view composed, std::size_t maxChars, TDecompose decompose) {
  std::string out;
  auto keep = [&out](char32_t c) {
    if (!EditAccepts(c)) return false;
    out += static_cast<char>(detail::EncodeWin1251(c));
    return true;
  };
  for (const char32_t c : composed) {
    if (out.size() >= maxChars) break;
    // A surrogate is half a character the toolkit could not pair: nothing to decompose.
    if (keep(c) || decompose == nullptr || (c >= 0xD800 && c <= 0xDFFF)) continue;
    for (const char32_t part : decompose(c))
      if (out.size() < maxChars) keep(part);
  }
  return out;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    if (detail::NextUtf8(utf8.data(), utf8.size(), i, c)) {
      out += c;
    } else {
      out += U'\uFFFD';
      ++i;
    }
  }
  return out;
}

}  // namespace ui
