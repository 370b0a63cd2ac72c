// Exact decimal rounding of a double in 64-bit integer arithmetic where its scaled magnitude
// fits, and in a wider integer for the tiny and huge magnitudes. It spares the general
// conversion, which on the 32-bit targets costs several times as much.
#pragma once

#include <cstdint>

namespace wks {

struct ScaledValue {
    uint64_t truncated; // floor(|value| x 10^power)
    uint64_t rounded;   // |value| x 10^power to the nearest integer, ties to even
    bool inexact;       // truncated is below |value| x 10^power
};

// |value| x 10^power for a finite value and a power from 0; false when its whole part does
// not fit 63 bits or the power is beyond kLargestScale, and then nothing is written.
bool ScaleByPowerOfTen(double value, uint32_t power, ScaledValue* scaled);

// The least |value| the two below take: every double from it up is a whole number.
constexpr double kSmallestWideWhole = 9007199254740992.0; // 2^53

// |value| / 10^power for a finite |value| of at least kSmallestWideWhole; false when its
// whole part does not fit 63 bits.
bool ScaleDownByPowerOfTen(double value, uint32_t power, ScaledValue* scaled);

// The decimal digits of a finite |value| of at least kSmallestWideWhole, a whole number: at
// most 309 characters.
char* WriteWholeDigits(char* p, double value);

// floor(log2 |value|) for a finite value that is not zero.
int32_t BinaryExponent(double value);

} // namespace wks
