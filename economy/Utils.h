#pragma once
// Shared numeric helpers: the game's random source, an exact power of a float as cash, and the
// number-to-text rule for factors shown in the panels.

#include <cstdint>
#include <string>

#include "economy/PseudoCash.h"
#include "economy/SubtractiveRandom.h"

namespace Utils {

// The shared random source of the calling thread (the game thread has one; simulations running on
// other threads get their own). Seeded unpredictably on first use unless seeded explicitly.
SubtractiveRandom& SharedRandom();
// Replaces the calling thread's shared source by one with a fixed seed (tests, reproducible runs).
void SeedSharedRandom(std::int32_t seed);

// max when min == max; else min + draw rem (max - min), the remainder taking the sign of the
// dividend, so for min < max the result lies in [min, max).
int RandomRange(int min, int max);
int RandomRange(SubtractiveRandom& source, int min, int max);

// factor * x^y as cash, computed in chunks whose doubles stay below 4 * 10^15; each chunk is
// rounded half up on its own and the factor goes into the last chunk.
PseudoCash Pow(double x, int y, double factor);

// Fixed-point text (point separator) with at least `minDecimalPlaces` decimals, and as many more as
// needed to show `nonNullDecimalPlaces` digits from the first non-zero decimal, cut (not rounded) from
// the value rounded to `maxDecimalPlaces`: 2.0 -> "2.0", 1.25 -> "1.2", 0.05 -> "0.05".
std::string FormatFloat(float input, int minDecimalPlaces = 1, int maxDecimalPlaces = 5,
                        int nonNullDecimalPlaces = 1);

// The shortest text that reads back as the same float ("2", "1.5", "0.25").
std::string FloatToString(float value);

}  // namespace Utils
