#pragma once
// The only place where Windows-1251 meets the wide calls. The program's own
// table converts, never the system's code page, so the Cyrillic comes out
// right on a Windows whose ANSI code page is not 1251.

#include <optional>
#include <string>
#include <string_view>

#include "ui/edit_text.h"

namespace ui::win32 {

// CR LF stays CR LF: Windows' controls break lines there.
std::wstring ToWide(std::string_view win1251);
// Empty when a character has no Windows-1251 byte.
std::optional<std::string> FromWide(std::wstring_view text);

// What an edit keeps of a text typed or pasted into it, by the layer's rule
// (ui/edit_text.h), as the edit shows it. The Unicode steps are the system's
// FoldStringW, in KERNEL32 on every Windows: MAP_PRECOMPOSED composes the
// text, MAP_COMPOSITE lends a character's decomposition.
std::wstring FitToEdit(std::wstring_view text, int maxChars);
// What an edit of maxChars holds once `inserted` stands between `before` and
// `after`, and its caret, by the layer's rule: read a piece at a time, so a
// paste of megabytes costs what the edit keeps.
TFittedEdit FitEditChange(std::wstring_view before, std::wstring_view inserted, std::wstring_view after,
                          int maxChars);

// UTF-16 to UTF-8, a lone surrogate as U+FFFD: the command line's arguments.
std::string WideToUtf8(std::wstring_view text);

// A window program has no console of its own: where it was started from one
// (cmd, PowerShell) and its output goes nowhere else, the answers to --help
// and --version go to that console, in UTF-8.
void AttachParentConsole();

}  // namespace ui::win32
