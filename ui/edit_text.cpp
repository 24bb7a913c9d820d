#include "ui/edit_text.h"

#include <algorithm>
#include <initializer_list>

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

std::u32string Utf16ToCodePoints(std::u16string_view utf16) {
  std::u32string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(utf16[++i]) - 0xDC00));
    } else {
      out += (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0xFFFD} : c;
    }
  }
  return out;
}

namespace {

// Small enough that a toolkit's composition, however it grows with the
// length, costs next to nothing a piece.
constexpr std::size_t PieceUnits = 64;
constexpr std::size_t StreamSafeMarks = 30;

// The parts of a change as one text, without copying a paste of megabytes.
class TJoined {
 public:
  TJoined(std::initializer_list<std::u16string_view> parts) {
    for (const std::u16string_view part : parts) {
      Parts[Count++] = part;
      Size += part.size();
    }
  }
  std::size_t size() const { return Size; }
  char16_t operator[](std::size_t at) const {
    std::size_t part = 0;
    while (at >= Parts[part].size()) at -= Parts[part++].size();
    return Parts[part][at];
  }

 private:
  std::u16string_view Parts[3];
  std::size_t Count = 0;
  std::size_t Size = 0;
};

template <typename TText>
std::size_t PieceEndOf(const TText& text, std::size_t from, std::size_t atLeast) {
  std::size_t end = std::min(text.size(), from + std::max<std::size_t>(atLeast, 1));
  std::size_t marks = 0;
  while (end < text.size()) {
    const char16_t unit = text[end];
    // Every mark that makes a letter of Windows-1251 with the letter before
    // it (ё, й, ў, ї, ѓ, ќ) is one of the combining diacritical marks.
    const bool mark = unit >= 0x0300 && unit <= 0x036F;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      marks = 0;
    } else if (!mark || marks++ >= StreamSafeMarks) {
      break;
    }
    ++end;
  }
  return end;
}

std::string FitJoined(const TJoined& text, std::size_t maxChars, TCompose compose, TDecompose decompose) {
  std::string out;
  std::u16string piece;
  for (std::size_t at = 0; at < text.size() && out.size() < maxChars;) {
    const std::size_t end = PieceEndOf(text, at, PieceUnits);
    piece.clear();
    for (std::size_t i = at; i < end; ++i) piece += text[i];
    out += FitToEdit(compose != nullptr ? compose(piece) : Utf16ToCodePoints(piece), maxChars - out.size(), decompose);
    at = end;
  }
  return out;
}

}  // namespace

std::size_t PieceEnd(std::u16string_view text, std::size_t from, std::size_t atLeast) {
  return PieceEndOf(text, from, atLeast);
}

TFittedEdit FitEditChange(const TEditChange& change, std::size_t maxChars, TCompose compose, TDecompose decompose) {
  TFittedEdit fitted{FitJoined({change.Before, change.Inserted, change.After}, maxChars, compose, decompose), 0};
  const std::size_t before = change.After.empty()
                                 ? fitted.Text.size()
                                 : FitJoined({change.Before, change.Inserted}, maxChars, compose, decompose).size();
  fitted.Caret = std::min(before, fitted.Text.size());
  return fitted;
}

}  // namespace ui
