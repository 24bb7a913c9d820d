#include "ui/strings.h"

namespace ui {

char* StrECopy(char* dest, const char* source) {
  while ((*dest = *source++) != '\0') ++dest;
  return dest;
}

}  // namespace ui
