// The plain numeric forms: scientific, fixed, percent, true or false, leading zeros, and the
// asterisks of a negative date or time.
#include "format/number_forms.h"

#include <cstring>

#include "format/conversions.h"
#include "format/text_writer.h"

namespace wks {

namespace {

constexpr double kPercentScale = 100.0;

// The '*' fill is two characters per unit of a plausible width, ten for any other.
constexpr int32_t kFillMinWidth = 6;
constexpr int32_t kFillMaxWidth = 127;
constexpr uint32_t kFillPerWidth = 2;
constexpr uint32_t kFillFallback = 10;

} // namespace

char* ScientificWithBlank(char* out, double value, uint32_t precision) {
    // ConversionLimit already keeps room for the terminator; the extra one taken off here is the
    // place of the blank written below.
    char* end = WriteScientific(out, ConversionLimit(out) - 1, value, precision);
    *end = ' ';
    return end + 1;
}

char* ScientificForm(const FormInput& input, char* out) {
    return ScientificWithBlank(out, input.value, input.decimals);
}

char* FixedForm(const FormInput& input, char* out) {
    char* end = WriteFixed(out, ConversionLimit(out) - 1, input.value, input.decimals);
    *end = ' ';
    return end + 1;
}

char* PercentForm(const FormInput& input, char* out) {
    // Scaling comes before the conversion, so the decimals count digits of the percentage: 0.125
    // with one decimal gives 12.5%.
    char* end =
        WriteFixed(out, ConversionLimit(out) - 1, input.value * kPercentScale, input.decimals);
    *end = '%';
    return end + 1;
}

char* TrueFalseForm(const FormInput& input, char* out) {
    // Negative zero compares equal to zero and shows FALSE; NaN compares unequal and shows TRUE.
    return input.value == 0.0 ? WriteLiteral(out, "FALSE ") : WriteLiteral(out, "TRUE ");
}

char* LeadingZerosForm(const FormInput& input, char* out) {
    // The cast is defined only when WholePartFits holds, which the dispatch checks through
    // kWholePart. It drops the fraction: 7.9 with two decimals gives 007, and -7.9 gives -007.
    const auto whole = static_cast<int32_t>(input.value);
    char* end = WriteSigned(out, whole, input.decimals + 1);
    *end = ' ';
    return end + 1;
}

char* StarFill(const FormInput& input, char* out) {
    const int32_t width = input.width;
    // The width bound also keeps the fill inside the buffer: 127 gives 254 characters, while 128
    // falls back to 10.
    const uint32_t count = width >= kFillMinWidth && width <= kFillMaxWidth
                               ? kFillPerWidth * static_cast<uint32_t>(width)
                               : kFillFallback;
    std::memset(out, '*', count);
    return out + count;
}

void PlaceDecimalChar(char decimalChar, char* text, char* end) {
    auto* point = static_cast<char*>(std::memchr(text, '.', static_cast<size_t>(end - text)));
    // Text without a point, such as a whole number, stays as it is.
    if (point != nullptr) *point = decimalChar;
}

} // namespace wks
