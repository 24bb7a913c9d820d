#pragma once
// The only place where Windows-1251 meets the wide calls. The program's own
// table converts, never the system's code page, so the Cyrillic comes out
// right on a Windows whose ANSI code page is not 1251.

#include <optional>
#include <string>
#include <string_view>

namespace ui::win32 {

// CR LF stays CR LF: Windows' controls break lines there.
std::wstring ToWide(std::string_view win1251);
// Empty when a character has no Windows-1251 byte.
std::optional<std::string> FromWide(std::wstring_view text);

// What an edit keeps of a text typed or pasted into it: composed first (the
// system's FoldStringW), then the characters Windows-1251 has, a letter it
// lacks by its base letter, no control characters, at most maxChars.
std::wstring FitToEdit(std::wstring_view text, int maxChars);

}  // namespace ui::win32
