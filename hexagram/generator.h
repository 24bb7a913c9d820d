#pragma once
// The coins' generator: a 32-bit linear congruential seed, set from the time
// of day. The clock is one replaceable function, so a casting can be replayed.

#include <cstdint>

namespace hexagram {

struct TTimeOfDay {
  int Hour;        // 0..23
  int Minute;
  int Second;
  int Hundredths;  // 0..99
};

using TClock = TTimeOfDay (*)();

// The local time of day; the clock the program runs with.
TTimeOfDay LocalTimeOfDay();
// Replaces the clock; nullptr restores the local time.
void SetClock(TClock clock);

extern std::uint32_t Seed;

void Randomize();
// 0 .. range - 1, the top part of the new seed times range.
std::uint16_t Random(std::uint16_t range);

}  // namespace hexagram
