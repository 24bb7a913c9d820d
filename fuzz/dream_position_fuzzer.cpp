// Any 16-bit position handed to DreamReading, as the dream dialog's list box
// selection is: nothing outside the list, a whole reading inside it.
//
// Input: two bytes, the position in the machine's byte order; missing bytes
// are zero.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dreambook/readings.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr int LastPosition = 118;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int16_t position = 0;
  if (size > 0) std::memcpy(&position, data, size < sizeof position ? size : sizeof position);

  const char* reading = dreambook::DreamReading(position);
  if (position < 0 || position > LastPosition) {
    FUZZ_REQUIRE(reading == nullptr);
    return 0;
  }
  FUZZ_REQUIRE(reading != nullptr);
  const std::size_t length = std::strlen(reading);
  if (position == LastPosition) FUZZ_REQUIRE(length == 13);
  else FUZZ_REQUIRE(length >= 14 && length <= 116);
  FUZZ_REQUIRE(reading[length - 1] == '.');
  // One line of printable Windows-1251: no control codes, no unassigned 0x98.
  for (std::size_t i = 0; i < length; ++i) {
    const auto code = static_cast<unsigned char>(reading[i]);
    FUZZ_REQUIRE(code >= 0x20 && code != 0x7F && code != 0x98);
  }
  return 0;
}
