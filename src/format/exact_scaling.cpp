#include "format/exact_scaling.h"

#include <cmath>
#include <cstring>

#include "base/assert.h"
#include "format/wide_scaling.h"

namespace wks {

namespace {

constexpr uint32_t kFractionBits = 52;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;
constexpr uint32_t kExponentMask = 0x7FF;
constexpr int32_t kExponentBias = 1023;
// value = significand x 2^(biased exponent - kUnitExponentBias); subnormals take the
// smallest normal exponent.
constexpr int32_t kUnitExponentBias = kExponentBias + static_cast<int32_t>(kFractionBits);
constexpr int32_t kSubnormalExponent = 1 - kUnitExponentBias;

// The results are kept below 2^63, so that adding one for the rounding still fits.
constexpr int32_t kHeadroomBits = 63;
constexpr uint32_t kProductBits = 128;
constexpr uint64_t kLimit = uint64_t{1} << kHeadroomBits;

constexpr uint32_t kPowersOfFive = 28; // 5^27 is the last below 2^63
constexpr uint64_t kPowerOfFive[kPowersOfFive] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3125ull,
    15625ull,
    78125ull,
    390625ull,
    1953125ull,
    9765625ull,
    48828125ull,
    244140625ull,
    1220703125ull,
    6103515625ull,
    30517578125ull,
    152587890625ull,
    762939453125ull,
    3814697265625ull,
    19073486328125ull,
    95367431640625ull,
    476837158203125ull,
    2384185791015625ull,
    11920928955078125ull,
    59604644775390625ull,
    298023223876953125ull,
    1490116119384765625ull,
    7450580596923828125ull,
};

// The 64-bit bit scans are library calls on the 32-bit targets; these use the 32-bit ones.
int32_t TrailingZeros(uint64_t n) {
    const auto low = static_cast<uint32_t>(n);
    return low != 0 ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<uint32_t>(n >> 32));
}

int32_t HighestBit(uint64_t n) {
    const auto high = static_cast<uint32_t>(n >> 32);
    return high != 0 ? 63 - __builtin_clz(high) : 31 - __builtin_clz(static_cast<uint32_t>(n));
}

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A 128-bit unsigned number in two halves: the targets have no wider integer type.
struct Wide {
    uint64_t high;
    uint64_t low;
};

constexpr uint64_t kLow32 = 0xFFFFFFFFull;

Wide Multiply(uint64_t a, uint64_t b) {
    const uint64_t aLow = a & kLow32, aHigh = a >> 32;
    const uint64_t bLow = b & kLow32, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & kLow32)};
}

// n >> shift, for shift from 1 to 127.
Wide ShiftRight(Wide n, uint32_t shift) {
    WKS_ASSERT(shift >= 1 && shift <= 127);
    if (shift >= 64) return {0, n.high >> (shift - 64)};
    return {n.high >> shift, (n.low >> shift) | (n.high << (64 - shift))};
}

// Whether any of the bits of n below bit `count` is set, for count from 0 to 127.
bool AnyLowBits(Wide n, uint32_t count) {
    WKS_ASSERT(count <= 127);
    if (count < 64) return (n.low & ((uint64_t{1} << count) - 1)) != 0;
    if (n.low != 0) return true;
    return (n.high & ((uint64_t{1} << (count - 64)) - 1)) != 0;
}

bool BitSet(Wide n, uint32_t bit) {
    return bit < 64 ? ((n.low >> bit) & 1) != 0 : ((n.high >> (bit - 64)) & 1) != 0;
}

// The powers of five below 2^32, which the narrow way below multiplies by.
constexpr uint32_t kNarrowPowers = 14; // 5^13 is the last below 2^32

// The product of a significand and a power of five below 2^32 in 64 bits, where it fits:
// two 32-bit multiplications where the general Multiply takes four and the sums of its halves.
bool MultiplyNarrow(uint64_t significand, uint32_t five, uint64_t* product) {
    const uint64_t low = static_cast<uint64_t>(static_cast<uint32_t>(significand)) * five;
    const uint64_t high =
        static_cast<uint64_t>(static_cast<uint32_t>(significand >> 32)) * five + (low >> 32);
    if (high > kLow32) return false;
    *product = high << 32 | (low & kLow32);
    return true;
}

// product x 2^twos, for a product below 2^64 and twos from -63: what the general way below
// gives for a product whose upper half is zero, in 64-bit shifts rather than 128-bit ones.
bool ScaleNarrowProduct(uint64_t product, int32_t twos, ScaledValue* scaled) {
    WKS_ASSERT(twos > -64);
    if (twos >= 0) {
        if (product >= kLimit || twos >= kHeadroomBits || product >= kLimit >> twos) return false;
        const uint64_t whole = product << twos;
        *scaled = {whole, whole, false};
        return true;
    }
    const auto shift = static_cast<uint32_t>(-twos);
    const uint64_t q = product >> shift; // below 2^63, the shift being at least 1
    const bool half = ((product >> (shift - 1)) & 1) != 0;
    const bool belowHalf = (product & ((uint64_t{1} << (shift - 1)) - 1)) != 0;
    scaled->truncated = q;
    scaled->rounded = half && (belowHalf || (q & 1) != 0) ? q + 1 : q;
    scaled->inexact = half || belowHalf;
    return true;
}

} // namespace

int32_t BinaryExponent(double value) {
    WKS_ASSERT(std::isfinite(value) && value != 0.0);
    const uint64_t bits = Bits(value);
    const auto biased = static_cast<int32_t>((bits >> kFractionBits) & kExponentMask);
    if (biased != 0) return biased - kExponentBias;
    const uint64_t fraction = bits & kFractionMask;
    return kSubnormalExponent + HighestBit(fraction);
}

bool ScaleByPowerOfTen(double value, uint32_t power, ScaledValue* scaled) {
    WKS_ASSERT(std::isfinite(value));
    const uint64_t bits = Bits(value);
    const auto biased = static_cast<int32_t>((bits >> kFractionBits) & kExponentMask);
    uint64_t significand = bits & kFractionMask;
    int32_t exponent = kSubnormalExponent;
    if (biased != 0) {
        significand |= kHiddenBit;
        exponent = biased - kUnitExponentBias;
    } else if (significand == 0) {
        *scaled = {0, 0, false};
        return true;
    }
    // An odd significand leaves the most room.
    const int32_t trailingZeros = TrailingZeros(significand);
    significand >>= trailingZeros;
    exponent += trailingZeros;
    // Tiny magnitudes: beyond the 64-bit powers of five.
    if (power >= kPowersOfFive) return WideScaleUp(significand, exponent, power, scaled);

    // |value| x 10^power = significand x 5^power x 2^(exponent + power).
    const int32_t twos = exponent + static_cast<int32_t>(power);
    // Most cells' values at their styles' decimals take the narrow way.
    uint64_t narrow = 0;
    if (power < kNarrowPowers && twos > -64 &&
        MultiplyNarrow(significand, static_cast<uint32_t>(kPowerOfFive[power]), &narrow)) {
        return ScaleNarrowProduct(narrow, twos, scaled);
    }
    const Wide product = Multiply(significand, kPowerOfFive[power]);
    if (twos >= 0) {
        if (product.high != 0 || product.low >= kLimit || twos >= kHeadroomBits ||
            product.low >= kLimit >> twos) {
            return false;
        }
        const uint64_t whole = product.low << twos;
        *scaled = {whole, whole, false};
        return true;
    }
    const auto shift = static_cast<uint32_t>(-twos);
    if (shift >= kProductBits) {
        // The product is below 2^116, so below half of 2^shift.
        *scaled = {0, 0, true};
        return true;
    }
    const Wide quotient = ShiftRight(product, shift);
    if (quotient.high != 0 || quotient.low >= kLimit) return false;
    const uint64_t q = quotient.low;
    const bool half = BitSet(product, shift - 1);
    const bool belowHalf = AnyLowBits(product, shift - 1);
    scaled->truncated = q;
    scaled->rounded = half && (belowHalf || (q & 1) != 0) ? q + 1 : q;
    scaled->inexact = half || belowHalf;
    return true;
}

namespace {

// The odd significand and exponent of a whole |value| of 2^53 or more.
void SplitWhole(double value, uint64_t* significand, int32_t* exponent) {
    const uint64_t bits = Bits(value);
    const auto biased = static_cast<int32_t>((bits >> kFractionBits) & kExponentMask);
    *significand = (bits & kFractionMask) | kHiddenBit;
    *exponent = biased - kUnitExponentBias;
}

} // namespace

bool ScaleDownByPowerOfTen(double value, uint32_t power, ScaledValue* scaled) {
    WKS_ASSERT(std::isfinite(value) && std::fabs(value) >= kSmallestWideWhole);
    uint64_t significand = 0;
    int32_t exponent = 0;
    SplitWhole(value, &significand, &exponent);
    return WideScaleDown(significand, exponent, power, scaled);
}

char* WriteWholeDigits(char* p, double value) {
    WKS_ASSERT(std::isfinite(value) && std::fabs(value) >= kSmallestWideWhole);
    uint64_t significand = 0;
    int32_t exponent = 0;
    SplitWhole(value, &significand, &exponent);
    return WriteWideWhole(p, significand, exponent);
}

} // namespace wks
