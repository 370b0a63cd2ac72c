// The number formats a style names, by the code the style record's format byte decodes to.
// A style keeps its code as the plain int32_t the decoding gives (any other value is the
// general form); every place that tests a code names it from here.
#pragma once

#include <cstdint>

namespace wks {

enum class FormatCode : int32_t {
    General = -1,
    Scientific = 1,
    Fixed = 2,
    Currency = 3,
    Percent = 4,
    Thousands = 5,
    TrueFalse = 6,
    Time12 = 7,            // h:MM AM
    Time12Seconds = 8,     // h:MM:SS AM
    Time24 = 9,            // HH:MM
    Time24Seconds = 10,    // HH:MM:SS
    MonthDayYear = 11,     // m/DD/yy
    MonthNameDayYear = 12, // Month DD, yyyy
    MonthYear = 13,        // m/yy
    MonthNameYear = 14,    // Month yyyy
    MonthDay = 15,         // m/DD
    MonthNameDay = 16,     // Month DD
    Month = 17,            // m
    MonthName = 18,        // Month
    Day = 19,              // d
    Day2 = 20,             // DD
    ShortYear = 21,        // yy
    Year = 22,             // yyyy
    LeadingZeros = 23,
    Fraction = 24,        // the denominator kept
    FractionReduced = 25, // the fraction in lowest terms
    CurrencyRedNegative = 26,
    ThousandsRedNegative = 27,
};

constexpr int32_t Code(FormatCode code) { return static_cast<int32_t>(code); }

// The codes that name a form of their own; every other value is the general form.
constexpr int32_t kFirstFormCode = Code(FormatCode::Scientific);
constexpr int32_t kLastFormCode = Code(FormatCode::ThousandsRedNegative);
constexpr bool IsFormCode(int32_t code) { return code >= kFirstFormCode && code <= kLastFormCode; }

constexpr int32_t kFirstTimeCode = Code(FormatCode::Time12);
constexpr int32_t kLastTimeCode = Code(FormatCode::Time24Seconds);
constexpr int32_t kFirstDateCode = Code(FormatCode::MonthDayYear);
constexpr int32_t kLastDateCode = Code(FormatCode::Year);
constexpr bool IsTimeCode(int32_t code) { return code >= kFirstTimeCode && code <= kLastTimeCode; }
constexpr bool IsDateCode(int32_t code) { return code >= kFirstDateCode && code <= kLastDateCode; }

} // namespace wks
