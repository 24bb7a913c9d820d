#include "numerology/kabbalah.h"

#include <charconv>
#include <cstring>

#include "numerology/fateful_years.h"
#include "numerology/letters.h"
#include "numerology/meanings.h"
#include "resources/ids.h"
#include "ui/strings.h"
#include "ui/win1251.h"

namespace numerology {

using namespace ui;

namespace {

const char* const KabbalahCaption = " Кабалистика"_cp1251;
const char* const ErrorCaption = " Ошибка"_cp1251;
constexpr const char* FatefulHeading = "\"Судьбоносные\" годы:"_cp1251;
constexpr const char* FatefulBreak = "\r\n ";

void ShowMeaning(TWindow& window, const char* meaning) {
  MessageBox(&window, meaning, KabbalahCaption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

TKabbalahDialog::TKabbalahDialog(TWindow* parent, int resourceId) : TDialog(parent, resourceId) {
  // Each edit registers itself with the dialog, which owns and frees it; the
  // order they are made in is the order of the record's fields.
  new TEdit(this, res::id_Surname, SurnameLen);
  new TEdit(this, res::id_FirstName, FirstNameLen);
  new TEdit(this, res::id_BirthYear, YearTextLen);
}

bool ReadBirthYear(const char* text, std::int16_t& year) {
  const char* c = text;
  while (*c == ' ') ++c;
  bool negative = false;
  if (*c == '+' || *c == '-') negative = *c++ == '-';
  int base = 10;
  if (*c == '$') {
    base = 16;
    ++c;
  }
  // from_chars would take a second minus; only digits may follow here.
  if (*c == '-') return false;
  const char* const stop = c + std::strlen(c);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(c, stop, value, base);
  // Nothing may follow the digits. The field holds four characters at most,
  // so the value stays small; the bound keeps a longer text out all the same.
  if (error != std::errc{} || end != stop || value > 32767) return false;
  year = static_cast<std::int16_t>(negative ? -value : value);
  return true;
}

void CMKabbalah(TWindow& window, TKabbalahTransfer& transfer) {
  MessageBox(&window, "Введите фамилию, имя, год рождения."_cp1251, " Подсказка"_cp1251, MB_OK | MB_ICONEXCLAMATION);
  std::int16_t year = 0;
  std::int32_t total = 0;
  for (;;) {
    auto* dialog = new TKabbalahDialog(&window, res::dlg_Kabbalah);
    dialog->TransferBuffer = &transfer;
    if (Application->ExecDialog(dialog) != IDOK) return;
    InvalidateRect(&window, nullptr, true);
    if (transfer.Surname[0] == '\0' || transfer.FirstName[0] == '\0') continue;
    if (!ReadBirthYear(transfer.YearText, year)) {
      MessageBox(&window, "Вы неправильно ввели год рождения!"_cp1251, ErrorCaption, MB_OK | MB_ICONHAND);
      continue;
    }
    // A name of letters without values would have no meaning to show at all.
    total = NameTotal(transfer.Surname, transfer.FirstName);
    if (total <= 0) {
      MessageBox(&window, "В фамилии и имени нет букв, имеющих числовое значение!"_cp1251, ErrorCaption,
                 MB_OK | MB_ICONHAND);
      continue;
    }
    break;
  }

  ClearMeanings();
  AddMeaning(total);
  const int count = MeaningCount();
  for (int k = 0; k < count; ++k) ShowMeaning(window, MeaningList[static_cast<std::size_t>(k)]);
  AddMeaning(DigitSum(total));
  ShowMeaning(window, LatestMeaning);

  if (year < FirstFatefulYear || year > LastFatefulYear) {
    MessageBox(&window, "Для Вашего года рождения расчет не производится."_cp1251, KabbalahCaption, MB_OK | MB_ICONHAND);
    return;
  }
  char text[84];
  static_assert(StrLen(FatefulHeading) + StrLen(FatefulBreak) + FatefulTextSize <= sizeof text);
  char* end = StrECopy(text, FatefulHeading);
  end = StrECopy(end, FatefulBreak);
  StrECopy(end, FatefulYears[year - FirstFatefulYear]);
  MessageBox(&window, text, KabbalahCaption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace numerology
