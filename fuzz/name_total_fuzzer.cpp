// A surname and a first name of any bytes, as the numerology command takes
// them: the letter values, the name total, its meanings and the meanings of
// its digit sum, each compared with a reckoning made here, independently,
// from the letter values and the eighty known numbers.
//
// Input: the surname, a zero byte, the first name; each cut to the 20 bytes
// its field holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "numerology/letters.h"
#include "numerology/meanings.h"

namespace {

constexpr std::size_t NameLength = 20;

// Windows-1251 puts А..Я at 0xC0..0xDF and а..я at 0xE0..0xFF, in alphabet
// order with no gaps: а..и 1..9, й 9, к..т 10..90, у..щ 100..700, ъ..э
// nothing, ю 800, я 900. Every other byte, ё and the space included, is 0.
int ReferenceValue(unsigned char code) {
  if (code >= 0xC0 && code <= 0xDF) code = static_cast<unsigned char>(code + 0x20);
  if (code < 0xE0) return 0;
  const int k = code - 0xE0;  // а is 0
  if (k <= 8) return k + 1;
  if (k == 9) return 9;
  if (k <= 18) return (k - 9) * 10;
  if (k <= 25) return (k - 18) * 100;
  if (k == 30) return 800;
  if (k == 31) return 900;
  return 0;
}

constexpr std::int32_t ReferenceKnown[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,   13,   14,   15,   16,  17,
    18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,   30,   31,   32,   33,  34,
    35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,   48,   49,   50,  60,
    70,  73,  75,  77,  80,  87,  90,  100, 120, 150, 200, 300, 315,  318,  350,  360, 365,
    400, 409, 500, 600, 665, 700, 800, 900, 1000, 1095, 1260, 1390};
static_assert(std::size(ReferenceKnown) == numerology::KnownCount);

bool IsKnown(std::int32_t number) {
  for (const std::int32_t known : ReferenceKnown)
    if (known == number) return true;
  return false;
}

// Largest known number first, until what is left is known itself.
void AppendGreedy(std::int32_t number, std::vector<std::int32_t>& parts) {
  while (number >= 1 && !IsKnown(number)) {
    std::int32_t largest = 0;
    for (const std::int32_t known : ReferenceKnown)
      if (known <= number) largest = known;
    parts.push_back(largest);
    number -= largest;
  }
  if (number >= 1) parts.push_back(number);
}

std::int32_t ReferenceDigitSum(std::int32_t total) {
  return total / 1000 + total / 100 % 10 + total / 10 % 10 + total % 10;
}

// The name in a buffer of exactly its length and a zero, so the sanitizer
// sees a read past the terminator.
std::unique_ptr<char[]> Field(std::string_view name) {
  auto field = std::make_unique<char[]>(name.size() + 1);
  std::copy(name.begin(), name.end(), field.get());
  field[name.size()] = '\0';
  return field;
}

void CheckLetterValues(std::string_view name) {
  for (const char c : name) {
    const char character[2] = {c, '\0'};
    std::int16_t value = -1;
    numerology::LetterValue(character, value);
    const int expected = ReferenceValue(static_cast<unsigned char>(c));
    // A character without a value leaves the value alone; the space sets 0.
    if (expected == 0 && c != ' ') FUZZ_REQUIRE(value == -1);
    else FUZZ_REQUIRE(value == expected);
  }
}

void CheckMeanings(const std::vector<std::int32_t>& expected) {
  FUZZ_REQUIRE(numerology::MeaningCount() == static_cast<int>(expected.size()));
  FUZZ_REQUIRE(numerology::MeaningList.size() == expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const char* text = numerology::MeaningOf(expected[k]);
    FUZZ_REQUIRE(text != nullptr);
    FUZZ_REQUIRE(std::strcmp(numerology::MeaningList[k], text) == 0);
  }
  if (!expected.empty()) FUZZ_REQUIRE(std::strcmp(numerology::LatestMeaning, numerology::MeaningList.back()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  numerology::InitKnownNumbers();
  for (int i = 1; i <= numerology::KnownCount; ++i) FUZZ_REQUIRE(numerology::KnownNumbers[i] == ReferenceKnown[i - 1]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string_view surname = input.substr(0, std::min(zero, NameLength));
  const std::string_view firstName =
      zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1).substr(0, NameLength);
  const std::string_view firstNameField = firstName.substr(0, firstName.find('\0'));

  CheckLetterValues(surname);
  CheckLetterValues(firstNameField);

  const std::int32_t total = numerology::NameTotal(Field(surname).get(), Field(firstNameField).get());
  std::int32_t expectedTotal = 0;
  for (const char c : surname) expectedTotal += ReferenceValue(static_cast<unsigned char>(c));
  for (const char c : firstNameField) expectedTotal += ReferenceValue(static_cast<unsigned char>(c));
  FUZZ_REQUIRE(total == expectedTotal);
  FUZZ_REQUIRE(total >= 0 && total <= 36000);

  // A known total has a meaning of its own; any other has none.
  FUZZ_REQUIRE((numerology::MeaningOf(total) != nullptr) == IsKnown(total));

  std::vector<std::int32_t> expected;
  numerology::ClearMeanings();
  numerology::AddMeaning(total);
  AppendGreedy(total, expected);
  CheckMeanings(expected);
  if (total < 1) {
    FUZZ_REQUIRE(expected.empty());
    return 0;
  }

  const std::int32_t digitSum = numerology::DigitSum(total);
  FUZZ_REQUIRE(digitSum == ReferenceDigitSum(total));
  numerology::AddMeaning(digitSum);
  AppendGreedy(digitSum, expected);
  CheckMeanings(expected);
  return 0;
}
