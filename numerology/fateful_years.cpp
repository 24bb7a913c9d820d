#include "numerology/fateful_years.h"

#include <array>

namespace numerology {

const char* FatefulYears[LastFatefulYear - FirstFatefulYear + 1] = {};

namespace {

constexpr int YearCount = LastFatefulYear - FirstFatefulYear + 1;
constexpr int TextSize = FatefulTextSize;

constexpr int DigitalRoot(int n) {
  while (n >= 10) {
    int sum = 0;
    for (; n > 0; n /= 10) sum += n % 10;
    n = sum;
  }
  return n;
}

constexpr std::array<char, TextSize> FatefulText(int birthYear) {
  std::array<char, TextSize> text{};
  const int count = DigitalRoot(birthYear) == 9 ? 10 : 12;
  int year = birthYear;
  int at = 0;
  for (int k = 0; k < count; ++k) {
    year += DigitalRoot(year);
    for (int divisor = 1000; divisor > 0; divisor /= 10) text[at++] = static_cast<char>('0' + year / divisor % 10);
    text[at++] = k + 1 < count ? ',' : '.';
  }
  return text;
}

// The texts are constants of the program, worked out when it is built.
constexpr auto Texts = [] {
  std::array<std::array<char, TextSize>, YearCount> texts{};
  for (int i = 0; i < YearCount; ++i) texts[i] = FatefulText(FirstFatefulYear + i);
  return texts;
}();

}  // namespace

void InitFatefulYears() {
  for (int i = 0; i < YearCount; ++i) FatefulYears[i] = Texts[i].data();
}

}  // namespace numerology
