#pragma once

#include <cstdint>

namespace dreambook {

// The reading of the keyword at this position of the sorted list (0..118);
// nullptr for any other position.
const char* DreamReading(std::int16_t position);

}  // namespace dreambook
