#include "ui/win32/win32_text.h"

#include <algorithm>
#include <cstdio>

#include "ui/edit_text.h"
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

// wchar_t is UTF-16 on Windows: the same units, seen as the layer's.
std::u16string_view Units(std::wstring_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

std::wstring_view Wide(std::u16string_view text) { return {reinterpret_cast<const wchar_t*>(text.data()), text.size()}; }

// UTF-16 as code points; a lone surrogate becomes U+FFFD, which no edit takes.
std::u32string CodePoints(std::wstring_view text) { return Utf16ToCodePoints(Units(text)); }

std::u32string Composed(std::u16string_view piece) { return CodePoints(Fold(Wide(piece), MAP_PRECOMPOSED)); }

std::u32string Decompose(char32_t c) {
  if (c > 0xFFFF) return {};
  const wchar_t one = static_cast<wchar_t>(c);
  return CodePoints(Fold(std::wstring_view(&one, 1), MAP_COMPOSITE));
}

}  // namespace

TFittedEdit FitEditChange(std::wstring_view before, std::wstring_view inserted, std::wstring_view after,
                          int maxChars) {
  return ui::FitEditChange({Units(before), Units(inserted), Units(after)},
                           static_cast<std::size_t>(std::max(maxChars, 0)), &Composed, &Decompose);
}

std::wstring FitToEdit(std::wstring_view text, int maxChars) { return ToWide(FitEditChange(text, {}, {}, maxChars).Text); }

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  for (const char32_t c : CodePoints(text)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void AttachParentConsole() {
  const auto usable = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
  };
  if (usable(STD_OUTPUT_HANDLE) && usable(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleOutputCP(CP_UTF8);
  if (!usable(STD_OUTPUT_HANDLE) || std::freopen("CONOUT$", "w", stdout) == nullptr) return;
  std::freopen("CONOUT$", "w", stderr);
}

}  // namespace ui::win32
