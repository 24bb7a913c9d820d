#include "ui/strings.h"

namespace ui {

char* StrECopy(char* dest, const char* source) {
  while ((*dest = *source++) != '\0') ++dest;
  return dest;
}

int StrComp(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  while (*x == *y && *x != 0) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

}  // namespace ui
