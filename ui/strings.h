#pragma once
// The platform's string routines the program relies on.

#include <cstddef>
#include <span>

namespace ui {

// The length of a zero-terminated text; also at compile time, to size the
// buffers a text goes into.
constexpr std::size_t StrLen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// The length of a text assembled from its pieces, without the zero: the room
// a buffer needs for it, at compile time too.
constexpr std::size_t PiecesLength(std::span<const char* const> pieces) {
  std::size_t length = 0;
  for (const char* piece : pieces) length += StrLen(piece);
  return length;
}

// Copies source to dest and returns a pointer to the terminating zero written,
// so pieces can be appended one after another.
char* StrECopy(char* dest, const char* source);

// Byte order of unsigned codes, the zeros included: the difference of the
// first two bytes that differ, so a prefix sorts first and a space before a letter.
int StrComp(const char* a, const char* b);

}  // namespace ui
