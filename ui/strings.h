#pragma once
// The platform's two string routines the program relies on.

namespace ui {

// Copies source to dest and returns a pointer to the terminating zero written,
// so pieces can be appended one after another.
char* StrECopy(char* dest, const char* source);

// Byte order of unsigned codes, the zeros included: the difference of the
// first two bytes that differ, so a prefix sorts first and a space before a letter.
int StrComp(const char* a, const char* b);

}  // namespace ui
