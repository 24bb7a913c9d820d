// The year field of the numerology dialog, any bytes: ReadBirthYear against
// a reader written here from the rule (leading spaces, an optional sign,
// then decimal digits or "$" and hexadecimal digits, and nothing after).
//
// Input: the field's text, cut to its four characters and at a zero. A
// longer input is read whole as well, to check that too many digits fail
// rather than overflow.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "numerology/kabbalah.h"

namespace {

constexpr std::size_t FieldChars = 4;

int Digit(char c, int base) {
  static constexpr std::string_view Digits = "0123456789abcdef";
  const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  const std::size_t at = Digits.substr(0, static_cast<std::size_t>(base)).find(lower);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The year, or nothing for a text that is not one; a value beyond 32767
// either way is not one.
std::optional<std::int16_t> ReferenceYear(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = Digit(text[i], base);
    if (digit < 0) return std::nullopt;
    value = std::min<std::int64_t>(value * base + digit, 1 << 20);
  }
  if (value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(negative ? -value : value);
}

// The text in a buffer of exactly its length and a zero, so the sanitizer
// sees a read past the terminator.
void Check(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const auto field = std::make_unique<char[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), field.get());
  field[text.size()] = '\0';

  std::int16_t year = 0;
  const bool read = numerology::ReadBirthYear(field.get(), year);
  const std::optional<std::int16_t> expected = ReferenceYear(text);
  FUZZ_REQUIRE(read == expected.has_value());
  if (read) FUZZ_REQUIRE(year == *expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Check(input.substr(0, FieldChars));
  if (size > FieldChars) Check(input);
  return 0;
}
