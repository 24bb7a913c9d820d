#pragma once
// Eighty numbers carry a meaning; any other positive number is split
// greedily, largest known number first, and the meanings are appended in
// that order. The list grows as far as a name needs: the largest name total
// has 28 meanings.

#include <cstdint>
#include <vector>

namespace numerology {

constexpr int KnownCount = 80;
// Entries 1..80, strictly ascending.
extern std::int16_t KnownNumbers[KnownCount + 1];
void InitKnownNumbers();

// The meaning of a known number; nullptr for any other.
const char* MeaningOf(std::int32_t number);

// The meaning appended last; survives ClearMeanings.
extern const char* LatestMeaning;
// Every meaning appended since the last clear, in order.
extern std::vector<const char*> MeaningList;
int MeaningCount();

void ClearMeanings();
// Appends the meanings of number. Numbers below 1 have none and append nothing.
void AddMeaning(std::int32_t number);
void SplitNumber(std::int32_t number);

}  // namespace numerology
