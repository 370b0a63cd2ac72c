// Small writers that put integers and texts into a form's buffer. Each takes the position to
// write at and returns the position after what it wrote; none writes a terminator.
#pragma once

#include <cstdint>
#include <cstring>

namespace wks {

// The digits of 0 to 99, two characters each, so two digits cost one copy.
inline constexpr char kDigitPairs[] = "00010203040506070809"
                                      "10111213141516171819"
                                      "20212223242526272829"
                                      "30313233343536373839"
                                      "40414243444546474849"
                                      "50515253545556575859"
                                      "60616263646566676869"
                                      "70717273747576777879"
                                      "80818283848586878889"
                                      "90919293949596979899";

// value (0 to 99) as exactly two digits.
inline char* WriteTwoDigits(char* p, uint32_t value) {
    std::memcpy(p, kDigitPairs + 2 * value, 2);
    return p + 2;
}

// 64-bit division is a library call on the 32-bit targets: a 64-bit number is written in
// 32-bit pieces of nine digits.
constexpr uint32_t kPieceDigits = 9;
constexpr uint32_t kPieceUnit = 1000000000;

inline uint32_t CountDigits(uint32_t value) {
    uint32_t count = 1;
    for (uint32_t limit = 10; count < 10 && value >= limit; limit *= 10) ++count;
    return count;
}

// Exactly digits digits of value (which has no more), zero-filled, written backwards so that
// they end at end.
inline void WriteDigitsBackwards(char* end, uint32_t value, uint32_t digits) {
    char* start = end;
    while (value >= 100) {
        start -= 2;
        std::memcpy(start, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        start -= 2;
        std::memcpy(start, kDigitPairs + 2 * value, 2);
    } else {
        *--start = static_cast<char>('0' + value);
    }
    while (start > end - digits) *--start = '0';
}

// value in decimal, zero-filled on the left to at least minDigits digits.
inline char* WriteUnsigned(char* p, uint64_t value, uint32_t minDigits = 1) {
    if (value > UINT32_MAX) {
        const uint64_t high = value / kPieceUnit;
        const auto low = static_cast<uint32_t>(value - high * kPieceUnit);
        p = WriteUnsigned(p, high, minDigits > kPieceDigits ? minDigits - kPieceDigits : 1);
        WriteDigitsBackwards(p + kPieceDigits, low, kPieceDigits);
        return p + kPieceDigits;
    }
    const auto small = static_cast<uint32_t>(value);
    const uint32_t count = CountDigits(small);
    const uint32_t digits = count > minDigits ? count : minDigits;
    WriteDigitsBackwards(p + digits, small, digits);
    return p + digits;
}

// value in decimal with a minus sign when it is negative, the digits zero-filled to at least
// minDigits after the sign.
inline char* WriteSigned(char* p, int64_t value, uint32_t minDigits = 1) {
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
        *p++ = '-';
        magnitude = 0 - magnitude;
    }
    return WriteUnsigned(p, magnitude, minDigits);
}

// A NUL-terminated text, cut so that nothing is written at or beyond limit; a null text is
// empty.
inline char* WriteText(char* p, const char* text, const char* limit) {
    if (text == nullptr) return p;
    while (*text != '\0' && p < limit) *p++ = *text++;
    return p;
}

// A literal known at compile time.
template <uint32_t N> inline char* WriteLiteral(char* p, const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    return p + N - 1;
}

} // namespace wks
