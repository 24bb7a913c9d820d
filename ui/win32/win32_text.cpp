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

// UTF-16 as code points; a lone surrogate becomes U+FFFD, which no edit takes.
std::u32string CodePoints(std::wstring_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<char32_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
    } else {
      out += (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0xFFFD} : c;
    }
  }
  return out;
}

std::u32string Decompose(char32_t c) {
  if (c > 0xFFFF) return {};
  const wchar_t one = static_cast<wchar_t>(c);
  return CodePoints(Fold(std::wstring_view(&one, 1), MAP_COMPOSITE));
}

}  // namespace

std::wstring FitToEdit(std::wstring_view text, int maxChars) {
  const std::string kept = ui::FitToEdit(CodePoints(Fold(text, MAP_PRECOMPOSED)),
                                         static_cast<std::size_t>(std::max(maxChars, 0)), &Decompose);
  return ToWide(kept);
}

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
