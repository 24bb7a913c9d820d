#pragma once
// The fateful years of a birth year Y from 1938 to 1990: start at Y, then add
// to each year its digital root, twelve times (ten when the root of Y is 9).

namespace numerology {

constexpr int FirstFatefulYear = 1938;
constexpr int LastFatefulYear = 1990;
// The longest text, twelve years of four digits with their commas and full stop, and its zero.
constexpr int FatefulTextSize = 12 * 5 + 1;

// Entry Y - 1938 is the text for birth year Y, e.g. "1941,1947,...,1992.".
extern const char* FatefulYears[LastFatefulYear - FirstFatefulYear + 1];
void InitFatefulYears();

}  // namespace numerology
