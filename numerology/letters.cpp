#include "numerology/letters.h"

namespace numerology {

namespace {

struct TLetterRow {
  unsigned char Lower;
  unsigned char Upper;
  std::int16_t Value;
};

constexpr TLetterRow Letters[] = {
    {0xE0, 0xC0, 1},   {0xE1, 0xC1, 2},   {0xE2, 0xC2, 3},   {0xE3, 0xC3, 4},   {0xE4, 0xC4, 5},
    {0xE5, 0xC5, 6},   {0xE6, 0xC6, 7},   {0xE7, 0xC7, 8},   {0xE8, 0xC8, 9},   {0xE9, 0xC9, 9},
    {0xEA, 0xCA, 10},  {0xEB, 0xCB, 20},  {0xEC, 0xCC, 30},  {0xED, 0xCD, 40},  {0xEE, 0xCE, 50},
    {0xEF, 0xCF, 60},  {0xF0, 0xD0, 70},  {0xF1, 0xD1, 80},  {0xF2, 0xD2, 90},  {0xF3, 0xD3, 100},
    {0xF4, 0xD4, 200}, {0xF5, 0xD5, 300}, {0xF6, 0xD6, 400}, {0xF7, 0xD7, 500}, {0xF8, 0xD8, 600},
    {0xF9, 0xD9, 700}, {0xFE, 0xDE, 800}, {0xFF, 0xDF, 900}, {0x20, 0x20, 0},
};

std::int32_t AddName(std::int32_t total, const char* name) {
  for (const char* c = name; *c != '\0'; ++c) {
    // Fresh for every character: one without a value adds nothing, rather
    // than the value of whatever letter came before it.
    std::int16_t value = 0;
    const char character[2] = {*c, '\0'};
    LetterValue(character, value);
    total += value;
  }
  return total;
}

}  // namespace

void LetterValue(const char* character, std::int16_t& value) {
  const auto code = static_cast<unsigned char>(character[0]);
  for (const TLetterRow& row : Letters)
    if (code == row.Lower || code == row.Upper) {
      value = row.Value;
      return;
    }
}

std::int32_t NameTotal(const char* surname, const char* firstName) {
  return AddName(AddName(0, surname), firstName);
}

std::int32_t DigitSum(std::int32_t total) {
  const std::int32_t thousands = total / 1000;
  const std::int32_t hundreds = (total - 1000 * thousands) / 100;
  const std::int32_t tens = (total - 1000 * thousands - 100 * hundreds) / 10;
  const std::int32_t units = total - 1000 * thousands - 100 * hundreds - 10 * tens;
  return thousands + hundreds + tens + units;
}

}  // namespace numerology
