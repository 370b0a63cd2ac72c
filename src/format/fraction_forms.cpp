// The fraction forms: a whole number and a common fraction, with a denominator fixed by the
// style or the closest one found below 1000.
#include "format/fraction_forms.h"

#include <cmath>

#include "format/format_code.h"
#include "format/fraction_search.h"
#include "format/text_writer.h"

namespace wks {

namespace {

// Fraction codes: 0 to 13 a fixed denominator (8 to 13 reduced to lowest terms); any other
// code searches.
constexpr int32_t kSearch = -1;
constexpr int32_t kFixedCodes = 14;
constexpr int32_t kFirstReducedCode = 8;
constexpr int32_t kDenominators[kFixedCodes] = {2, 3, 4, 8, 10, 16, 32, 100, 4, 8, 10, 16, 32, 100};

// The style's decimals (0 to 15) as a fraction code, for code 24 (denominator kept) and
// code 25 (reduced).
constexpr int32_t kFirstFractionFormat = Code(FormatCode::Fraction);
constexpr int32_t kFractionCodes[2][kMaxDecimals + 1] = {
    {0, 1, 2, 3, 4, 5, 6, 7, kSearch, kSearch, kSearch, kSearch, kSearch, kSearch, kSearch,
     kSearch},
    {kSearch, 1, 8, 9, 10, 11, 12, 13, kSearch, kSearch, kSearch, kSearch, kSearch, kSearch,
     kSearch, kSearch},
};

// The nearest number of units of 1/d in f, halves going up.
int32_t NearestUnits(double f, int32_t d) { return static_cast<int32_t>(d * f + 0.5); }

Fraction FixedFraction(double f, int32_t fractionCode) {
    Fraction fraction;
    fraction.denominator = kDenominators[fractionCode];
    fraction.numerator = NearestUnits(f, fraction.denominator);
    if (fractionCode >= kFirstReducedCode && fraction.numerator != 0 &&
        fraction.numerator != fraction.denominator) {
        // The denominators are built from 2s and 5s only.
        while (fraction.numerator % 2 == 0 && fraction.denominator % 2 == 0) {
            fraction.numerator /= 2;
            fraction.denominator /= 2;
        }
        while (fraction.numerator % 5 == 0 && fraction.denominator % 5 == 0) {
            fraction.numerator /= 5;
            fraction.denominator /= 5;
        }
    }
    return fraction;
}

} // namespace

char* FormatFraction(char* buffer, double value, int32_t fractionCode) {
    const bool negative = value < 0.0;
    // Wider than the value's 32-bit whole part, so that the carry below cannot overflow.
    int64_t whole = static_cast<int32_t>(value);
    const double f = std::fabs(value - static_cast<double>(whole));
    Fraction fraction = fractionCode >= 0 && fractionCode < kFixedCodes
                            ? FixedFraction(f, fractionCode)
                            : ClosestFraction(f);
    if (fraction.numerator != 0 && fraction.numerator == fraction.denominator) {
        // The fraction rounded up to a whole unit: it moves the whole part away from zero.
        whole += negative ? -1 : 1;
        fraction.numerator = 0;
    }
    char* p = buffer;
    if (fraction.numerator == 0) return WriteSigned(p, whole);
    if (negative && whole == 0) *p++ = '-';
    p = WriteSigned(p, whole);
    *p++ = ' ';
    p = WriteUnsigned(p, static_cast<uint32_t>(fraction.numerator));
    *p++ = '/';
    return WriteUnsigned(p, static_cast<uint32_t>(fraction.denominator));
}

char* FractionForm(const FormInput& input, char* out) {
    const int32_t fractionCode = kFractionCodes[input.code - kFirstFractionFormat][input.decimals];
    return FormatFraction(out, input.value, fractionCode);
}

} // namespace wks
