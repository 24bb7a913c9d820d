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

// A UTF-16 text as code points; a lone surrogate becomes U+FFFD.
std::u32string Utf16ToCodePoints(std::u16string_view utf16);

// A piece of UTF-16 text composed (NFC) by the toolkit, as code points.
using TCompose = std::u32string (*)(std::u16string_view piece);

// A change to an edit as the toolkit has it, in UTF-16: the text before the
// caret's new place, what was put in there (a paste not yet in the edit, or
// nothing when the edit already holds it) and the text after.
struct TEditChange {
  std::u16string_view Before;
  std::u16string_view Inserted;
  std::u16string_view After;
};

struct TFittedEdit {
  std::string Text;   // Windows-1251: one character a byte, one UTF-16 unit each
  std::size_t Caret;  // in characters of Text
};

// What an edit of maxChars holds after a change, whatever made it (a key, a
// paste, a message from another program, a screen reader), and where its
// caret stands: after what is kept of the text before the caret, so that
// pasting "Ив😀ан" between "Пётр " and "ов" leaves the caret after "Иван".
// The text is composed and fitted a piece at a time and only until the limit
// is full: a paste of megabytes costs what it keeps, not what it was.
TFittedEdit FitEditChange(const TEditChange& change, std::size_t maxChars, TCompose compose, TDecompose decompose);

// Where the piece of text from `from` of at least `atLeast` units may end so
// that composing the pieces one by one gives what composing the whole would:
// never inside a surrogate pair nor before a combining mark, unless the marks
// run past Unicode's stream-safe 30, where no letter waits for them.
std::size_t PieceEnd(std::u16string_view text, std::size_t from, std::size_t atLeast);

}  // namespace ui
