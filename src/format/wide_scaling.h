// Exact decimal scaling of the doubles the 64-bit path cannot hold: tiny magnitudes times a
// large power of ten, and whole numbers from 2^63 to the largest double, in an integer of
// 32-bit limbs. It keeps every magnitude on the exact conversions; the general conversion
// it spares costs several times as much on the 32-bit targets.
#pragma once

#include <cstdint>

#include "format/exact_scaling.h"

namespace wks {

// The largest power of ten the conversions scale by: the smallest subnormal, 4.9E-324, shown
// with sixteen significant digits, and one more for an estimate one short.
constexpr uint32_t kLargestScale = 324 + 16 + 1;

// significand x 2^exponent x 10^power for a significand below 2^53 and a power up to
// kLargestScale; false when the whole part does not fit 63 bits.
bool WideScaleUp(uint64_t significand, int32_t exponent, uint32_t power, ScaledValue* scaled);

// significand x 2^exponent / 10^power for a significand below 2^53, an exponent from 0 to
// 971 and any power; false when the whole part does not fit 63 bits.
bool WideScaleDown(uint64_t significand, int32_t exponent, uint32_t power, ScaledValue* scaled);

// The decimal digits of significand x 2^exponent, for a significand below 2^53 and an
// exponent from 0 to 971: at most kLargestWholeDigits characters.
constexpr uint32_t kLargestWholeDigits = 309;
char* WriteWideWhole(char* p, uint64_t significand, int32_t exponent);

} // namespace wks
