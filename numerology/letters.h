#pragma once
// Letter values of a name: а..и 1..9 (й as и), к..т 10..90, у..щ 100..700,
// ю 800, я 900, in either case by their Windows-1251 codes. Pure arithmetic,
// no state.

#include <cstdint>

namespace numerology {

// Sets value when the character has a value (the space has 0); leaves it
// alone for any other character.
void LetterValue(const char* character, std::int16_t& value);

// The letter values of both names added up. A character without a value
// adds 0. Kept in 32 bits: two names of twenty "я" reach 36000.
std::int32_t NameTotal(const char* surname, const char* firstName);

// Thousands + hundreds + tens + units, the thousands as one term.
std::int32_t DigitSum(std::int32_t total);

}  // namespace numerology
