// The currency and thousands-separator forms, whose negative amounts stand in parentheses,
// and the grouping of their digits.
#include "format/grouped_forms.h"

#include <cstring>

#include "format/conversions.h"

namespace wks {

namespace {

constexpr uint32_t kGroupSize = 3;

// The amount's digits, grouped, after an optional '(' and currency symbol, then ')' for a
// negative amount or a blank.
char* GroupedAmount(const FormInput& input, char* out, bool withSymbol) {
    const FormatLocale& locale = input.locale;
    const bool below = input.value < 0.0;
    char* p = out;
    if (below) *p++ = '(';
    if (withSymbol) *p++ = locale.currencyChar;
    // Negative zero is an amount of zero, at any number of decimals.
    const double amount = below ? -input.value : input.value == 0.0 ? 0.0 : input.value;
    char* end = WriteFixed(p, ConversionLimit(out) - 1, amount, input.decimals);
    end = GroupThousands(locale.thousandsChar, locale.decimalChar, p, end);
    *end = below ? ')' : ' ';
    return end + 1;
}

} // namespace

char* CurrencyForm(const FormInput& input, char* out) { return GroupedAmount(input, out, true); }

char* ThousandsForm(const FormInput& input, char* out) { return GroupedAmount(input, out, false); }

char* GroupThousands(char thousandsChar, char decimalChar, char* text, char* end) {
    char* digits = *text == '-' ? text + 1 : text;
    auto* point = static_cast<char*>(std::memchr(digits, '.', static_cast<size_t>(end - digits)));
    if (point == nullptr) point = end;
    const auto integerDigits = static_cast<uint32_t>(point - digits);
    const uint32_t separators = integerDigits == 0 ? 0 : (integerDigits - 1) / kGroupSize;
    if (point != end) *point = decimalChar;
    if (separators == 0) return end;

    // Move the fraction, then the integer digits, right to left, each group of three
    // preceded by a separator.
    char* newEnd = end + separators;
    std::memmove(point + separators, point, static_cast<size_t>(end - point));
    char* from = point;
    char* to = point + separators;
    for (uint32_t group = 0; group < separators; ++group) {
        to -= kGroupSize;
        from -= kGroupSize;
        // Back to front: the two ranges may overlap, to lying after from.
        for (uint32_t i = kGroupSize; i-- > 0;) to[i] = from[i];
        *--to = thousandsChar;
    }
    // The leading digits, one to three of them, are already in place.
    return newEnd;
}

} // namespace wks
