// The general form: whole numbers as they are, other values with up to five decimals, and
// scientific notation for what does not fit the column or would show as zero.
#include "format/general_form.h"

#include "format/conversions.h"
#include "format/number_forms.h"
#include "format/text_writer.h"

namespace wks {

namespace {

constexpr uint32_t kGeneralDecimals = 5;
constexpr uint32_t kFallbackPrecision = 2;

// A tiny value that would show as 0 gets as many digits after the point as the column has
// room for beyond the seven other characters of d.E+ddd and the blank, within these bounds.
constexpr int32_t kTinyOtherChars = 7;
constexpr int32_t kTinyFewestDigits = 2;
constexpr int32_t kTinyNarrowWidth = 7;
constexpr int32_t kTinyWideWidth = 18;
constexpr uint32_t kTinyMostDigits = 10;

uint32_t TinyValuePrecision(int32_t width) {
    if (width <= kTinyNarrowWidth) return kTinyFewestDigits;
    if (width >= kTinyWideWidth) return kTinyMostDigits;
    return static_cast<uint32_t>(width - kTinyOtherChars);
}

// "0" or "-0": a value with a fraction too small for five decimals.
bool ShowsAsZero(const char* text, const char* end) {
    if (*text == '-') ++text;
    return end - text == 1 && *text == '0';
}

} // namespace

char* FormatGeneral(char* buffer, double value) {
    char* end = WriteFixed(buffer, ConversionLimit(buffer) - 1, value, kGeneralDecimals);
    while (end - buffer > 1 && end[-1] == '0') --end;
    if (end - buffer > 1 && end[-1] == '.') --end;
    return end;
}

char* GeneralForm(const FormInput& input, char* out) {
    const double value = input.value;
    char* end;
    if (WholePartFits(value)) {
        const auto whole = static_cast<int32_t>(value);
        if (static_cast<double>(whole) == value) {
            end = WriteSigned(out, whole);
            *end++ = ' ';
            return end - out > input.width ? ScientificWithBlank(out, value, kFallbackPrecision)
                                           : end;
        }
    }
    end = FormatGeneral(out, value);
    if (ShowsAsZero(out, end))
        return ScientificWithBlank(out, value, TinyValuePrecision(input.width));
    *end++ = ' ';
    return end - out > input.width ? ScientificWithBlank(out, value, kFallbackPrecision) : end;
}

} // namespace wks
