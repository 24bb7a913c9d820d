#pragma once
// What an edit keeps of text typed or pasted into it, decided without a
// toolkit: only characters Windows-1251 has, no control character, at most
// the edit's limit, so what the user sees is what the program counts.
// Composing a text (NFC) and decomposing a character (NFD) need Unicode's
// tables, which every toolkit has and this layer does not: the backend
// composes the text before it asks, and lends its decomposition. Qt has
// QString::normalized, Win32 NormalizeString, the browser String.normalize.

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// Whether an edit keeps a character as it stands: one Windows-1251 has,
// other than the C0 controls, DEL and the C1 controls.
bool EditAccepts(char32_t c);

// One character's canonical decomposition, as the toolkit gives it.
using TDecompose = std::u32string (*)(char32_t c);

// What an edit of maxChars keeps of a composed text, in Windows-1251: each
// character it accepts, or else what of its decomposition it accepts (é
// gives e), until the limit; the rest is dropped rather than the whole text
// refused, so pasting "Иванов 😀" keeps "Иванов ". Without a decomposition
// (decompose null) a character the edit does not accept is dropped whole.
std::string FitToEdit(std::u32string_view composed, std::size_t maxChars, TDecompose decompose);

// A UTF-8 text as code points; a byte that is not UTF-8 becomes U+FFFD, which
// no edit accepts.
std::u32string Utf8ToCodePoints(std::string_view utf8);

}  // namespace ui
