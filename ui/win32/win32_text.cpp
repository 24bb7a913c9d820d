#include "ui/win32/win32_text.h"

#include "ui/win1251.h"
#include "ui/win32/win32_api.h"

namespace ui::win32 {

std::wstring ToWide(std::string_view win1251) {
  std::wstring out;
  out.reserve(win1251.size());
  for (const char c : win1251) out += static_cast<wchar_t>(detail::DecodeWin1251(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    const int byte = (c >= 0xD800 && c <= 0xDFFF) ? -1 : detail::EncodeWin1251(static_cast<char32_t>(c));
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

namespace {

std::wstring Fold(std::wstring_view text, DWORD how) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = FoldStringW(how, text.data(), size, nullptr, 0);
  if (needed <= 0) return std::wstring(text);
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  FoldStringW(how, text.data(), size, out.data(), needed);
  return out;
}

bool Representable(wchar_t c) { return c >= 0x20 && FromWide(std::wstring_view(&c, 1)).has_value(); }

}  // namespace

// A pasted text may come decomposed (е + U+0308): composed first, «ё» stays
// «ё» rather than losing its dots. A letter Windows-1251 lacks even composed
// keeps its base letter (é gives e), so the same visible name always gives
// the same text.
std::wstring FitToEdit(std::wstring_view text, int maxChars) {
  std::wstring out;
  const auto room = [&] { return static_cast<int>(out.size()) < maxChars; };
  for (const wchar_t c : Fold(text, MAP_PRECOMPOSED)) {
    if (!room()) break;
    if (Representable(c)) {
      out += c;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    for (const wchar_t part : Fold(std::wstring_view(&c, 1), MAP_COMPOSITE))
      if (room() && Representable(part)) out += part;
  }
  return out;
}

}  // namespace ui::win32
