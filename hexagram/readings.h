#pragma once
// The 64 readings, each stored as its lines for the message box, and the
// buffer one of them is put together in.

#include <cstdint>
#include <span>

namespace hexagram {

// Room for the longest reading, 713 characters, and its zero (checked where the readings stand).
constexpr int ReadingBufferSize = 714;
extern char ReadingBuffer[ReadingBufferSize];

// Replaces ReadingBuffer with the reading of hexagram number (1..64); any
// other number leaves it as it was.
void BuildHexagramReading(std::int16_t number);

// The stored lines of a reading, every one after the first starting with CR LF.
std::span<const char* const> ReadingLines(std::int16_t number);

}  // namespace hexagram
