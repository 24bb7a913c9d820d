#include "hexagram/readings.h"

#include "hexagram/reading_texts.h"
#include "ui/strings.h"

namespace hexagram {

char ReadingBuffer[ReadingBufferSize] = {};

std::span<const char* const> ReadingLines(std::int16_t number) {
  if (number < 1 || number > 64) return {};
  return ReadingTexts[number - 1];
}

void BuildHexagramReading(std::int16_t number) {
  const auto lines = ReadingLines(number);
  if (lines.empty()) return;
  char* end = ReadingBuffer;
  for (const char* line : lines) end = ui::StrECopy(end, line);
}

}  // namespace hexagram
