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
inline char* ConversionLimit(char* out) { return out + kFormatBufferSize - 1; }

// Whether value's whole part, truncated toward zero, fits a signed 32-bit integer. NaN and
// the infinities do not.
inline bool WholePartFits(double value) { return value > -2147483649.0 && value < 2147483648.0; }

} // namespace wks
