// The forms a value can be rendered in, and the operations they share. Every form writes its
// text at out and returns the position after it, without a terminator.
#pragma once

#include <cstdint>

#include "format/render_value.h"

namespace wks {

// What a form reads: the locale, the format code, the style's decimals (at most
// kMaxDecimals), the value and the column width.
struct FormInput {
    const FormatLocale& locale;
    int32_t code;
    uint32_t decimals;
    double value;
    int32_t width;
};

using FormFn = char* (*)(const FormInput& input, char* out);

// The style's decimals never exceed 15; a larger count is taken as 15 so that no text can
// outgrow its buffer.
constexpr uint32_t kMaxDecimals = 15;

// Where the numeric conversions must stop writing in a form's buffer of kFormatBufferSize
// characters: room is left for the terminator.
inline char* ConversionLimit(char* out) {
    return out + kFormatBufferSize - 1;
}

// Whether value's whole part, truncated toward zero, fits a signed 32-bit integer. NaN and
// the infinities do not.
inline bool WholePartFits(double value) {
    return value > -2147483649.0 && value < 2147483648.0;
}

// value in "%.*E " form: scientific with precision digits after the point and a blank.
char* ScientificWithBlank(char* out, double value, uint32_t precision);

// ---- plain numeric forms ----
char* ScientificForm(const FormInput& input, char* out);   // code 1
char* FixedForm(const FormInput& input, char* out);        // code 2
char* PercentForm(const FormInput& input, char* out);      // code 4
char* TrueFalseForm(const FormInput& input, char* out);    // code 6
char* LeadingZerosForm(const FormInput& input, char* out); // code 23
// The asterisks that stand for a negative date or time.
char* StarFill(const FormInput& input, char* out);
// Replaces the first '.' in [text, end) by decimalChar.
void PlaceDecimalChar(char decimalChar, char* text, char* end);

// ---- currency and thousands separators (codes 3, 5, 26, 27) ----
char* CurrencyForm(const FormInput& input, char* out);
char* ThousandsForm(const FormInput& input, char* out);
// Puts thousandsChar between groups of three integer digits of the decimal text [text, end)
// (a leading minus sign is not a digit) and makes its point decimalChar; returns the new end.
// The caller's buffer must hold one more character per separator.
char* GroupThousands(char thousandsChar, char decimalChar, char* text, char* end);

// ---- general form ----
char* GeneralForm(const FormInput& input, char* out);
// value with five decimals, trailing fraction zeros and then a bare point removed.
char* FormatGeneral(char* buffer, double value);

// ---- time and date forms (codes 7 to 22), for a value from 0 whose whole part fits ----
// A time within half a second of the next day wraps to midnight.
struct TimeOfDay {
    int32_t hours; // 0 to 23
    int32_t minutes;
    int32_t seconds;
};
TimeOfDay SplitTimeOfDay(double value);

struct CalendarDate {
    int32_t yearOffset; // years since 1900
    int32_t month;      // 1 to 12, 0 for day 0
    int32_t day;        // 1 to 31, 0 for day 0
};
CalendarDate SplitDate(double value);

// Codes 7 to 22: the time or date of input.value by the pattern of input.code.
char* TimeDateForm(const FormInput& input, char* out);

// ---- fraction forms (codes 24, 25), for a value whose whole part fits ----
// Codes 24 and 25: the style's decimals choose the denominator.
char* FractionForm(const FormInput& input, char* out);
// value as a whole number and a common fraction, the denominator chosen by fractionCode:
// 0 to 13 a fixed one (8 to 13 reduced), anything else the closest below 1000.
char* FormatFraction(char* buffer, double value, int32_t fractionCode);

} // namespace wks
