#pragma once
// One casting: six lines thrown with three coins each, the picture of the
// lines, the hexagram from the two trigrams, its reading and, for the four
// hardest hexagrams, a warning.

#include <cstdint>

#include "ui/objects.h"

namespace hexagram {

constexpr std::int16_t Solid = 1;
constexpr std::int16_t Broken = 2;

// The casting's working state, reused by every casting.
extern std::int16_t LineCounter;
// The three coins of the latest throw; after the sixth line: upper code,
// lower code, hexagram number.
extern std::int16_t CoinValues[3];
extern std::int16_t LineValues[7];  // 1..6, 1 the bottom line
extern const char* const LinePicture[3];  // by line value 1, 2

// Rows: upper trigram code, columns: lower trigram code, both 1..8.
extern std::int16_t HexagramTable[8][8];
void InitHexagramTable();

// The three lines of a trigram, bottom first: 1..8, the bottom line weighing most.
std::int16_t TrigramCode(std::int16_t bottom, std::int16_t middle, std::int16_t top);
std::int16_t CoinFromDraw(std::uint16_t draw);
std::int16_t LineFromCoins(const std::int16_t (&coins)[3]);

// Throws until the casting dialog ends with OK; the accepted coins stay in CoinValues.
void CastLine(ui::TWindow& window);
void CMHexagrams(ui::TWindow& window);

}  // namespace hexagram
