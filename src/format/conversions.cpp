#include "format/conversions.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "format/exact_scaling.h"
#include "format/text_writer.h"

namespace wks {

namespace {

// The fewest exponent digits of the scientific texts; to_chars writes two.
constexpr uint32_t kExponentDigits = 3;

// Up to 10^19, the last below 2^64.
constexpr uint32_t kPowersOfTen = 20;
constexpr uint64_t kPowerOfTen[kPowersOfTen] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};
// The precisions the exact paths serve: the significand of the scientific texts, precision
// + 1 digits, and its carry stay below 10^17.
constexpr uint32_t kExactPrecisions = 16;

// log10 2 as 78913 / 2^18.
constexpr int32_t kLog10Of2Scaled = 78913;
constexpr int32_t kLog10Of2Shift = 18;

char* UpperCase(char* p, char* end) {
    for (char* q = p; q != end; ++q) {
        if (*q >= 'a' && *q <= 'z') *q = static_cast<char>(*q - 'a' + 'A');
    }
    return end;
}

// A sign, the digits of the largest double, a point and the most decimals.
constexpr uint32_t kLongestWideFixed = 1 + 309 + 1 + kExactPrecisions;

// The whole number |value|, from 2^53 up, with precision zeros after the point.
char* WideFixed(char* p, char* limit, double value, uint32_t precision) {
    if (limit - p < static_cast<std::ptrdiff_t>(kLongestWideFixed)) return nullptr;
    if (std::signbit(value)) *p++ = '-';
    p = WriteWholeDigits(p, value);
    if (precision == 0) return p;
    *p++ = '.';
    std::memset(p, '0', precision);
    return p + precision;
}

// A |value| below 2^53 whose scaled magnitude outgrows 64 bits: its whole part and its
// fraction apart, both exact, the fraction's rounding carried into the whole part.
char* SplitFixed(char* p, double value, uint32_t precision) {
    const double magnitude = std::fabs(value);
    auto whole = static_cast<uint64_t>(magnitude);
    ScaledValue fraction;
    if (precision == 0 ||
        !ScaleByPowerOfTen(magnitude - static_cast<double>(whole), precision, &fraction)) {
        return nullptr;
    }
    uint64_t digits = fraction.rounded;
    if (digits == kPowerOfTen[precision]) {
        ++whole;
        digits = 0;
    }
    if (std::signbit(value)) *p++ = '-';
    p = WriteUnsigned(p, whole, 1);
    *p++ = '.';
    return WriteUnsigned(p, digits, precision);
}

// The digits of value with precision decimals, through the exact path; null when it does not
// apply.
char* FastFixed(char* p, char* limit, double value, uint32_t precision) {
    ScaledValue scaled;
    if (!ScaleByPowerOfTen(value, precision, &scaled)) {
        return std::fabs(value) >= kSmallestWideWhole ? WideFixed(p, limit, value, precision)
                                                      : SplitFixed(p, value, precision);
    }
    if (std::signbit(value)) *p++ = '-';
    char* end = WriteUnsigned(p, scaled.rounded, precision + 1);
    if (precision == 0) return end;
    // Move the fraction digits one place right to make room for the point.
    for (char* q = end; q > end - precision; --q) q[0] = q[-1];
    end[-static_cast<int32_t>(precision)] = '.';
    return end + 1;
}

uint32_t DigitCount(uint64_t n) {
    uint32_t count = 1;
    while (count < kPowersOfTen && n >= kPowerOfTen[count]) ++count;
    return count;
}

// n / 10^drop to the nearest, ties to even, where inexact says that n itself was cut from a
// larger value.
uint64_t DropDigits(uint64_t n, uint32_t drop, bool inexact) {
    const uint64_t unit = kPowerOfTen[drop];
    uint64_t q;
    uint64_t r;
    if (n <= UINT32_MAX) { // 32-bit division is far cheaper on the 32-bit targets
        q = static_cast<uint32_t>(n) / static_cast<uint32_t>(unit);
        r = static_cast<uint32_t>(n) - static_cast<uint32_t>(q * unit);
    } else {
        q = n / unit;
        r = n - q * unit;
    }
    const uint64_t half = unit / 2;
    return r > half || (r == half && (inexact || (q & 1) != 0)) ? q + 1 : q;
}

// The precision + 1 significant digits of value and its decimal exponent, through the exact
// path; false when it does not apply.
bool FastSignificand(double value, uint32_t precision, uint64_t* digits, int32_t* exponent) {
    // About floor(log10 |value|); the digit count of the scaled value corrects it.
    const int32_t estimate = (BinaryExponent(value) * kLog10Of2Scaled) >> kLog10Of2Shift;
    // Scale so that the whole part holds at least precision + 1 digits, then round off the
    // digits beyond them.
    // A power below 0 divides: only for the whole numbers too large for 64 bits.
    int32_t scale =
        estimate < static_cast<int32_t>(precision) ? static_cast<int32_t>(precision) - estimate : 0;
    ScaledValue scaled;
    if (!ScaleByPowerOfTen(value, static_cast<uint32_t>(scale), &scaled)) {
        if (scale != 0 || std::fabs(value) < kSmallestWideWhole) return false;
        scale = static_cast<int32_t>(precision) - estimate;
        if (!ScaleDownByPowerOfTen(value, static_cast<uint32_t>(-scale), &scaled)) return false;
    }
    uint32_t count = DigitCount(scaled.truncated);
    if (count < precision + 1) {
        // The estimate was one too high.
        scale += static_cast<int32_t>(precision + 1 - count);
        const bool fits =
            scale >= 0 ? ScaleByPowerOfTen(value, static_cast<uint32_t>(scale), &scaled)
                       : ScaleDownByPowerOfTen(value, static_cast<uint32_t>(-scale), &scaled);
        if (!fits) return false;
        count = DigitCount(scaled.truncated);
        if (count != precision + 1) return false;
    }
    const uint32_t drop = count - (precision + 1);
    uint64_t significand =
        drop == 0 ? scaled.rounded : DropDigits(scaled.truncated, drop, scaled.inexact);
    int32_t k = static_cast<int32_t>(count) - 1 - scale;
    if (significand == kPowerOfTen[precision + 1]) { // 9.995 to 1.00E+001
        significand = kPowerOfTen[precision];
        ++k;
    }
    *digits = significand;
    *exponent = k;
    return true;
}

char* FastScientific(char* p, double value, uint32_t precision) {
    uint64_t significand = 0;
    int32_t exponent = 0;
    if (value != 0.0 && !FastSignificand(value, precision, &significand, &exponent)) {
        return nullptr;
    }
    if (std::signbit(value)) *p++ = '-';
    // The digits one place right, then the first moved ahead of the point.
    char* end = WriteUnsigned(p + 1, significand, precision + 1);
    p[0] = p[1];
    if (precision != 0) {
        p[1] = '.';
    } else {
        end = p + 1;
    }
    *end++ = 'E';
    *end++ = exponent < 0 ? '-' : '+';
    return WriteUnsigned(end, static_cast<uint32_t>(exponent < 0 ? -exponent : exponent),
                         kExponentDigits);
}

// to_chars for every value; its E exponent widened to three digits at the least.
char* GeneralScientific(char* p, char* limit, double value, uint32_t precision) {
    // One character of room for the widened exponent.
    const std::to_chars_result result = std::to_chars(
        p, limit - 1, value, std::chars_format::scientific, static_cast<int>(precision));
    if (result.ec != std::errc{}) return p;
    char* end = result.ptr;
    if (!std::isfinite(value)) return UpperCase(p, end);
    // The text ends in e, a sign and two or three digits; "1e+05" is the shortest.
    constexpr int kTwoDigitTail = 4; // e, sign, two digits
    char* exponentMark = end[-kTwoDigitTail] == 'e' ? end - kTwoDigitTail : end - kTwoDigitTail - 1;
    *exponentMark = 'E';
    char* digits = exponentMark + 2;
    if (static_cast<uint32_t>(end - digits) >= kExponentDigits) return end;
    // Two digits: shift them right and put a zero ahead.
    digits[2] = digits[1];
    digits[1] = digits[0];
    digits[0] = '0';
    return end + 1;
}

} // namespace

char* WriteFixed(char* p, char* limit, double value, uint32_t precision) {
    if (std::isfinite(value) && precision < kExactPrecisions) {
        if (char* end = FastFixed(p, limit, value, precision)) return end;
    }
    const std::to_chars_result result =
        std::to_chars(p, limit, value, std::chars_format::fixed, static_cast<int>(precision));
    return result.ec == std::errc{} ? result.ptr : p;
}

char* WriteScientific(char* p, char* limit, double value, uint32_t precision) {
    if (std::isfinite(value) && precision < kExactPrecisions) {
        if (char* end = FastScientific(p, value, precision)) return end;
    }
    return GeneralScientific(p, limit, value, precision);
}

} // namespace wks
