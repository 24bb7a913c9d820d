#pragma once

#include <span>

namespace hexagram {

// Entry n - 1 holds the lines of reading n.
extern const std::span<const char* const> ReadingTexts[64];

}  // namespace hexagram
