#include "format/wide_scaling.h"

#include <cstring>

namespace wks {

namespace {

// 2^1024 x 5^341 and 2^53 x 2^971 both fit: 53 + 792 and 1024 bits.
constexpr uint32_t kLimbs = 36;
constexpr uint32_t kLimbBits = 32;
// The largest powers of five and ten in one limb.
constexpr uint32_t kFiveStep = 13;
constexpr uint32_t kFiveToTheStep = 1220703125u; // 5^13
constexpr uint32_t kTenStep = 9;
constexpr uint32_t kTenToTheStep = 1000000000u; // 10^9
constexpr uint32_t kSmallPowersOfFive[kFiveStep] = {
    1u,     5u,      25u,      125u,     625u,      3125u,     15625u,
    78125u, 390625u, 1953125u, 9765625u, 48828125u, 244140625u};
constexpr uint32_t kSmallPowersOfTen[kTenStep] = {1u,      10u,      100u,      1000u,     10000u,
                                                  100000u, 1000000u, 10000000u, 100000000u};
constexpr int32_t kHeadroomBits = 63;

// An unsigned integer, least significant limb first; limbs past count are zero.
struct WideInteger {
    uint32_t limb[kLimbs];
    uint32_t count;
};

// n = value x 2^shift, for a value below 2^53: three limbs hold it after the limb shift.
void Load(WideInteger* n, uint64_t value, uint32_t shift) {
    std::memset(n->limb, 0, sizeof n->limb);
    const uint32_t whole = shift / kLimbBits;
    const uint32_t bits = shift % kLimbBits;
    n->limb[whole] = static_cast<uint32_t>(value << bits);
    n->limb[whole + 1] =
        static_cast<uint32_t>(bits == 0 ? value >> kLimbBits : value >> (kLimbBits - bits));
    n->limb[whole + 2] = bits == 0 ? 0u : static_cast<uint32_t>(value >> (2 * kLimbBits - bits));
    n->count = whole + 3;
    while (n->count > 0 && n->limb[n->count - 1] == 0) --n->count;
}

void MultiplySmall(WideInteger* n, uint32_t factor) {
    uint32_t carry = 0;
    for (uint32_t i = 0; i < n->count; ++i) {
        const uint64_t product = static_cast<uint64_t>(n->limb[i]) * factor + carry;
        n->limb[i] = static_cast<uint32_t>(product);
        carry = static_cast<uint32_t>(product >> kLimbBits);
    }
    if (carry != 0) n->limb[n->count++] = carry;
}

// (high x 2^32 + low) / divisor for high below divisor: one machine division where the
// target has it, rather than the 64-bit library call.
inline uint32_t DivideStep(uint32_t high, uint32_t low, uint32_t divisor, uint32_t* remainder) {
#if defined(__i386__) || defined(__x86_64__)
    uint32_t quotient;
    uint32_t rest;
    __asm__("divl %4" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    *remainder = rest;
    return quotient;
#else
    const uint64_t both = static_cast<uint64_t>(high) << kLimbBits | low;
    *remainder = static_cast<uint32_t>(both % divisor);
    return static_cast<uint32_t>(both / divisor);
#endif
}

// n / divisor in place; returns the remainder.
uint32_t DivideSmall(WideInteger* n, uint32_t divisor) {
    uint32_t remainder = 0;
    for (uint32_t i = n->count; i-- > 0;)
        n->limb[i] = DivideStep(remainder, n->limb[i], divisor, &remainder);
    while (n->count > 0 && n->limb[n->count - 1] == 0) --n->count;
    return remainder;
}

int32_t BitLength(const WideInteger& n) {
    if (n.count == 0) return 0;
    return static_cast<int32_t>((n.count - 1) * kLimbBits) +
           (kLimbBits - __builtin_clz(n.limb[n.count - 1]));
}

bool Bit(const WideInteger& n, uint32_t bit) {
    const uint32_t index = bit / kLimbBits;
    return index < n.count && ((n.limb[index] >> (bit % kLimbBits)) & 1u) != 0;
}

// Whether any bit below `count` is set.
bool AnyBitBelow(const WideInteger& n, uint32_t count) {
    const uint32_t whole = count / kLimbBits;
    for (uint32_t i = 0; i < whole && i < n.count; ++i) {
        if (n.limb[i] != 0) return true;
    }
    const uint32_t bits = count % kLimbBits;
    return bits != 0 && whole < n.count && (n.limb[whole] & ((1u << bits) - 1)) != 0;
}

// Bits [from, from + 64) of n.
uint64_t BitsFrom(const WideInteger& n, uint32_t from) {
    uint64_t result = 0;
    for (uint32_t bit = 0; bit < 64; bit += kLimbBits) {
        const uint32_t at = from + bit;
        const uint32_t index = at / kLimbBits;
        const uint32_t shift = at % kLimbBits;
        uint64_t word = index < n.count ? n.limb[index] >> shift : 0;
        if (shift != 0 && index + 1 < n.count)
            word |= static_cast<uint64_t>(n.limb[index + 1]) << (kLimbBits - shift);
        result |= (word & 0xFFFFFFFFull) << bit;
    }
    return result;
}

ScaledValue Rounded(uint64_t truncated, bool half, bool belowHalf) {
    return {truncated, half && (belowHalf || (truncated & 1) != 0) ? truncated + 1 : truncated,
            half || belowHalf};
}

} // namespace

bool WideScaleUp(uint64_t significand, int32_t exponent, uint32_t power, ScaledValue* scaled) {
    if (power > kLargestScale) return false;
    WideInteger n;
    Load(&n, significand, 0);
    uint32_t fives = power;
    for (; fives >= kFiveStep; fives -= kFiveStep) MultiplySmall(&n, kFiveToTheStep);
    if (fives != 0) MultiplySmall(&n, kSmallPowersOfFive[fives]);
    // significand x 5^power x 2^(exponent + power).
    const int32_t twos = exponent + static_cast<int32_t>(power);
    const int32_t length = BitLength(n);
    if (twos >= 0) {
        if (length + twos > kHeadroomBits) return false;
        const uint64_t whole = BitsFrom(n, 0) << twos;
        *scaled = {whole, whole, false};
        return true;
    }
    const auto shift = static_cast<uint32_t>(-twos);
    if (length - static_cast<int32_t>(shift) > kHeadroomBits) return false;
    if (static_cast<int32_t>(shift) > length) {
        // Below half a unit, and not zero.
        *scaled = {0, 0, length != 0};
        return true;
    }
    *scaled = Rounded(BitsFrom(n, shift), Bit(n, shift - 1), AnyBitBelow(n, shift - 1));
    return true;
}

bool WideScaleDown(uint64_t significand, int32_t exponent, uint32_t power, ScaledValue* scaled) {
    WideInteger n;
    Load(&n, significand, static_cast<uint32_t>(exponent));
    // Exact ties matter only in the last division's remainder, with every earlier one zero.
    // A quotient that runs out early leaves zeros: far below half a unit, as it should.
    bool earlierRest = false;
    uint32_t lastRest = 0;
    uint32_t lastDivisor = 1;
    for (uint32_t tens = power; tens != 0;) {
        const uint32_t step = tens >= kTenStep ? kTenStep : tens;
        const uint32_t divisor = step == kTenStep ? kTenToTheStep : kSmallPowersOfTen[step];
        earlierRest = earlierRest || lastRest != 0;
        lastRest = DivideSmall(&n, divisor);
        lastDivisor = divisor;
        tens -= step;
    }
    if (BitLength(n) > kHeadroomBits) return false;
    const uint64_t truncated = BitsFrom(n, 0);
    if (lastDivisor == 1) {
        *scaled = {truncated, truncated, false};
        return true;
    }
    const uint32_t half = lastDivisor / 2;
    // The rest beyond the half (at or above it) or the rest itself (below it), as the bits
    // below the half bit are in the binary case.
    const bool atOrAboveHalf = lastRest >= half;
    const bool beyond = (atOrAboveHalf ? lastRest > half : lastRest != 0) || earlierRest;
    *scaled = Rounded(truncated, atOrAboveHalf, beyond);
    return true;
}

char* WriteWideWhole(char* p, uint64_t significand, int32_t exponent) {
    WideInteger n;
    Load(&n, significand, static_cast<uint32_t>(exponent));
    // Groups of nine digits, least significant first.
    constexpr uint32_t kGroups = (kLargestWholeDigits + kTenStep - 1) / kTenStep;
    uint32_t groups[kGroups];
    uint32_t count = 0;
    do {
        groups[count++] = DivideSmall(&n, kTenToTheStep);
    } while (n.count != 0 && count < kGroups);
    char digits[kTenStep];
    uint32_t top = groups[count - 1];
    char* start = digits + kTenStep;
    do {
        *--start = static_cast<char>('0' + top % 10);
        top /= 10;
    } while (top != 0);
    const auto topLength = static_cast<size_t>(digits + kTenStep - start);
    std::memcpy(p, start, topLength);
    p += topLength;
    for (uint32_t g = count - 1; g-- > 0;) {
        uint32_t group = groups[g];
        for (uint32_t i = kTenStep; i-- > 0;) {
            p[i] = static_cast<char>('0' + group % 10);
            group /= 10;
        }
        p += kTenStep;
    }
    return p;
}

} // namespace wks
