#pragma once
// The numerology command: the input dialog and its checks, the meanings of
// the name total and of its digit sum, and the fateful years.

#include <cstddef>
#include <cstdint>

#include "ui/objects.h"

namespace numerology {

// The dialog's transfer record, kept by the main window: the last input
// accepted with OK.
struct TKabbalahTransfer {
  char Surname[21];
  char FirstName[21];
  char YearText[5];
};
static_assert(offsetof(TKabbalahTransfer, FirstName) == 21 && offsetof(TKabbalahTransfer, YearText) == 42 &&
              sizeof(TKabbalahTransfer) == 47);

// Each edit transfers as many bytes as its field holds, and the three fill the
// record: an edit cannot write past it.
constexpr int SurnameLen = sizeof(TKabbalahTransfer::Surname);
constexpr int FirstNameLen = sizeof(TKabbalahTransfer::FirstName);
constexpr int YearTextLen = sizeof(TKabbalahTransfer::YearText);
static_assert(SurnameLen + FirstNameLen + YearTextLen == sizeof(TKabbalahTransfer));

class TKabbalahDialog : public ui::TDialog {
 public:
  TKabbalahDialog(ui::TWindow* parent, int resourceId);
};

// A signed decimal, or "$" and hexadecimal digits, after leading spaces and
// with nothing after it. False for anything else.
bool ReadBirthYear(const char* text, std::int16_t& year);

void CMKabbalah(ui::TWindow& window, TKabbalahTransfer& transfer);

}  // namespace numerology
