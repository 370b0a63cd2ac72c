#include "writers/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace wkscat {

namespace {

// Most cells hold numbers of a few decimals (prices, rates, measurements): such a number is
// an integer m over 10^k, and the fewest places k for which m over 10^k divides back to the
// double give its shortest digits. The division rounds as a reading of the decimal does,
// both being exact doubles (10^k up to 10^22, m below 2^53). Below 2^51 the product v * 10^k
// and the m of the shortest form each lie within a quarter of the exact product (half a unit
// of v's last place is at most v * 2^-53), so the product rounds to that m, and no other
// integer is close enough to divide back too. Anything else, and a number whose scientific
// form is the shorter, takes the general search of std::to_chars, which costs some hundreds
// of instructions a number, over a thousand on 32-bit targets.
constexpr int kMostPlaces = 17;
constexpr double kPowersOfTen[kMostPlaces + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                                  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
constexpr double kProductBound = 2251799813685248.0; // 2^51
// Below it the scientific form is always the shorter ("1e-05" against "0.00001").
constexpr double kSmallestFixed = 1e-5;
// "e+15", "e-05": the exponent of every number in that range has two digits.
constexpr int kExponentLength = 4;
// Added and taken away again, it leaves no bits below the units of a number below 2^52.
constexpr double kRoundingShift = 4503599627370496.0; // 2^52

// The integer nearest to x, from 0 to 2^51, ties to even as the arithmetic rounds (every
// target computes in plain doubles: SSE2, never x87's wider registers). std::nearbyint gives
// the same, but saves and restores the floating-point environment on each call, which on
// 32-bit x86 costs more than all the rest of a number.
double RoundToInteger(double x) { return (x + kRoundingShift) - kRoundingShift; }

// The fixed form of m over 10^places, or null where the scientific one is shorter.
char* PutFixed(char* p, bool negative, uint64_t m, int places) {
    char digits[24];
    // In 32 bits where it fits: 64-bit division is a library call on 32-bit targets.
    const char* end =
        m <= UINT32_MAX
            ? std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(m)).ptr
            : std::to_chars(digits, digits + sizeof digits, m).ptr;
    const int length = static_cast<int>(end - digits);
    // Leading zeros up to the one before the point: 0.05 is 5 over 10^2. The padded digits
    // hold the places already; the point is the only byte beside them and the sign.
    const int padded = length > places ? length : places + 1;
    const int fixed = (negative ? 1 : 0) + padded + (places > 0 ? 1 : 0);
    int significant = length;
    while (significant > 1 && digits[significant - 1] == '0') --significant;
    const int scientific =
        (negative ? 1 : 0) + significant + (significant > 1 ? 1 : 0) + kExponentLength;
    if (fixed > scientific) return nullptr;
    if (negative) *p++ = '-';
    // Copied in pieces, the whole part, the point and the places, rather than a byte at a
    // time with a test for the point and the zeros at each: a cell's number is written here
    // more often than anything else in a line.
    if (length > places) {
        const int whole = length - places;
        std::memcpy(p, digits, static_cast<size_t>(whole));
        p += whole;
        if (places > 0) {
            *p++ = '.';
            std::memcpy(p, digits + whole, static_cast<size_t>(places));
            p += places;
        }
        return p;
    }
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', static_cast<size_t>(places - length));
    p += places - length;
    std::memcpy(p, digits, static_cast<size_t>(length));
    return p + length;
}

char* PutFewPlaces(char* p, double value) {
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) return PutFixed(p, negative, 0, 0);
    if (magnitude < kSmallestFixed || magnitude >= kProductBound) return nullptr;
    for (int places = 0; places <= kMostPlaces; ++places) {
        const double scaled = magnitude * kPowersOfTen[places];
        if (scaled >= kProductBound) return nullptr;
        const double m = RoundToInteger(scaled);
        if (m / kPowersOfTen[places] == magnitude) {
            return PutFixed(p, negative, static_cast<uint64_t>(m), places);
        }
    }
    return nullptr;
}

} // namespace

char* PutShortestDecimal(char* p, double value) {
    if (char* end = PutFewPlaces(p, value)) return end;
    return std::to_chars(p, p + kShortestDecimalRoom, value).ptr;
}

} // namespace wkscat
