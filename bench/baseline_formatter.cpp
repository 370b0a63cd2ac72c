/*
 * Turns one number into cell text through a switch on the format code, leaving the digits to
 * snprintf. BaselineRender picks a helper, which writes into the caller's buffer of at least
 * kFormatBufferSize bytes. Plain, scientific, percent and general texts get the locale's decimal
 * character in a last step, while the grouped forms place their own separators. The general form
 * turns scientific when its text outgrows the column or rounds to zero. Nothing is kept between
 * calls.
 */
#include "baseline_formatter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace wksbench {

namespace {

constexpr size_t kBuffer = wks::kFormatBufferSize;

// The C library's E conversion writes as few as two exponent digits; the texts have three.
void WidenExponent(char* text) {
    char* mark = std::strchr(text, 'E');
    if (mark == nullptr || (mark[1] != '+' && mark[1] != '-')) return;
    char* digits = mark + 2;
    size_t count = 0;
    while (digits[count] >= '0' && digits[count] <= '9') ++count;
    if (count >= 3) return;
    // Moving strlen + 1 bytes takes the trailing space and the terminator along, so 1.50E+05
    // becomes 1.50E+005 with its space intact.
    std::memmove(digits + 1, digits, std::strlen(digits) + 1);
    digits[0] = '0';
}

void Scientific(char* out, int precision, double value) {
    std::snprintf(out, kBuffer, "%.*E ", precision, value);
    WidenExponent(out);
}

// Tells whether cutting off the fraction gives an int32_t, so that the cast in General is defined:
// -2147483648.5 passes, and NaN fails both comparisons.
bool Fits(double value) { return value > -2147483649.0 && value < 2147483648.0; }

// Groups with ',' and '.' first and translates both in one pass afterwards, so a locale that swaps
// the two does not change a character twice.
void GroupThousands(char thousandsChar, char decimalChar, char* text) {
    char work[kBuffer];
    const char* point = std::strchr(text, '.');
    const size_t p = point != nullptr ? static_cast<size_t>(point - text) : std::strlen(text);
    if (p >= 3) {
        size_t w = 0;
        for (size_t i = 0; text[i] != '\0'; ++i) {
            // p is the number of characters before the point. In 1234567.00 it is 7, so i = 1 and
            // i = 4 get a separator, giving 1,234,567.00.
            if (i > 0 && i < p && (p - i) % 3 == 0) work[w++] = ',';
            work[w++] = text[i];
        }
        work[w] = '\0';
        std::strcpy(text, work);
    }
    if (thousandsChar == ',' && decimalChar == '.') return;
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == ',') {
            *c = thousandsChar;
        } else if (*c == '.') {
            *c = decimalChar;
        }
    }
}

void FormatGeneral(char* buffer, double value) {
    std::snprintf(buffer, kBuffer, "%.5f", value);
    size_t end = std::strlen(buffer);
    while (end > 1 && buffer[end - 1] == '0') buffer[--end] = '\0';
    if (end > 1 && buffer[end - 1] == '.') buffer[--end] = '\0';
}

void General(char* out, double value, int32_t width) {
    if (Fits(value)) {
        const long n = static_cast<long>(static_cast<int32_t>(value));
        if (static_cast<double>(n) == value) {
            std::snprintf(out, kBuffer, "%ld ", n);
            if (static_cast<int32_t>(std::strlen(out)) > width) Scientific(out, 2, value);
            return;
        }
    }
    FormatGeneral(out, value);
    // Only a nonzero value too small for five decimals passes this test, such as 0.000001; a true
    // zero has returned above.
    if (std::strcmp(out, "0") == 0 || std::strcmp(out, "-0") == 0) {
        // The decimals follow the column for widths 8 to 17, so width 12 gives 12 - 7 = 5;
        // narrower columns get 2 and wider ones 10.
        const int precision = width <= 7 ? 2 : width <= 17 ? width - 7 : 10;
        Scientific(out, precision, value);
        return;
    }
    std::strcat(out, " ");
    if (static_cast<int32_t>(std::strlen(out)) > width) Scientific(out, 2, value);
}

void Grouped(const wks::FormatLocale& locale, int32_t code, int decimals, double value, char* out) {
    // Room left in out for the symbol, the parentheses and the terminator.
    char digits[kBuffer - 8];
    const bool below = value < 0.0;
    std::snprintf(digits, sizeof(digits), "%.*f", decimals, below ? -value : value);
    GroupThousands(locale.thousandsChar, locale.decimalChar, digits);
    const bool currency = code == 3 || code == 26;
    // Negative zero is not below 0.0, so it reaches snprintf with its sign. Without decimals that
    // prints -0, and this branch writes a plain 0 instead.
    if (std::strcmp(digits, "-0") == 0) {
        if (currency) {
            std::snprintf(out, kBuffer, "%c0 ", locale.currencyChar);
        } else {
            std::snprintf(out, kBuffer, "0 ");
        }
    } else if (!below) {
        if (currency) {
            std::snprintf(out, kBuffer, "%c%s ", locale.currencyChar, digits);
        } else {
            std::snprintf(out, kBuffer, "%s ", digits);
        }
    } else if (currency) {
        std::snprintf(out, kBuffer, "(%c%s)", locale.currencyChar, digits);
    } else {
        std::snprintf(out, kBuffer, "(%s)", digits);
    }
}

void SplitTime(double value, int* hours, int* minutes, int* seconds) {
    const int32_t w = static_cast<int32_t>(value);
    // The fraction of the day becomes seconds, rounded to the nearest: 0.75 gives 64800, which
    // splits into 18:00:00.
    int32_t t = static_cast<int32_t>((value - w) * 86400.0 + 0.5);
    // Within half a second of the next day shows as midnight, as the module shows it.
    if (t == 86400) t = 0;
    *seconds = t % 60;
    t /= 60;
    *minutes = t % 60;
    *hours = t / 60;
}

constexpr int kMonthLengths[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                      {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Day 1 is January 1 at year offset 0, and every fourth year from there on has 366 days. So 60 is
// February 29 at offset 0, and 367 is January 1 at offset 1. Day 0 leaves month and day at 0,
// which makes TimeDate read monthNames[0].
void SplitDate(double value, int* yearOffset, int* month, int* day) {
    *yearOffset = 0;
    *month = 0;
    *day = 0;
    int32_t n = static_cast<int32_t>(value);
    if (n == 0) return;
    for (;;) {
        const bool leap = *yearOffset % 4 == 0;
        const int length = leap ? 366 : 365;
        if (n <= length) break;
        ++*yearOffset;
        n -= length;
    }
    const int* lengths = kMonthLengths[*yearOffset % 4 == 0 ? 1 : 0];
    *month = 1;
    while (n > lengths[*month - 1]) n -= lengths[(*month)++ - 1];
    *day = n;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

void TimeDate(const wks::FormatLocale& locale, int32_t code, double value, char* out) {
    if (code <= 10) {
        int h, m, s;
        SplitTime(value, &h, &m, &s);
        const char* designator = OrEmpty(h >= 12 ? locale.pmText : locale.amText);
        switch (code) {
        case 7:
            if (h == 0 || h == 12) {
                std::snprintf(out, kBuffer, "12:%.2d %s ", m, designator);
            } else {
                std::snprintf(out, kBuffer, "%d:%.2d %s ", h > 12 ? h - 12 : h, m, designator);
            }
            break;
        case 8:
            if (h == 0 || h == 12) {
                std::snprintf(out, kBuffer, "12:%.2d:%.2d %s ", m, s, designator);
            } else {
                std::snprintf(out, kBuffer, "%d:%.2d:%.2d %s ", h > 12 ? h - 12 : h, m, s,
                              designator);
            }
            break;
        case 9: std::snprintf(out, kBuffer, "%.2d:%.2d ", h, m); break;
        default: std::snprintf(out, kBuffer, "%.2d:%.2d:%.2d ", h, m, s); break;
        }
        return;
    }
    int offset, month, day;
    SplitDate(value, &offset, &month, &day);
    const int yy = offset % 100;
    const char* name = OrEmpty(locale.monthNames[month]);
    // The short year shows its century only from 101 on: offset 99 gives /99, 100 gives /00 and
    // 101 gives /2001. The four-digit forms below already change to 20 at offset 100.
    const char* shortYear = offset <= 100 ? "/" : "/20";
    const char* century = offset < 100 ? "19" : "20";
    switch (code) {
    case 11: std::snprintf(out, kBuffer, "%d/%.2d%s%.2d ", month, day, shortYear, yy); break;
    case 12: std::snprintf(out, kBuffer, "%s %.2d, %s%.2d ", name, day, century, yy); break;
    case 13: std::snprintf(out, kBuffer, "%d%s%.2d ", month, shortYear, yy); break;
    case 14: std::snprintf(out, kBuffer, "%s %s%.2d ", name, century, yy); break;
    case 15: std::snprintf(out, kBuffer, "%d/%.2d ", month, day); break;
    case 16: std::snprintf(out, kBuffer, "%s %.2d ", name, day); break;
    case 17: std::snprintf(out, kBuffer, "%d ", month); break;
    case 18: std::snprintf(out, kBuffer, "%s ", name); break;
    case 19: std::snprintf(out, kBuffer, "%d", day); break;
    case 20: std::snprintf(out, kBuffer, "%.2d", day); break;
    case 21: std::snprintf(out, kBuffer, offset <= 100 ? "%.2d" : "20%.2d", yy); break;
    default: std::snprintf(out, kBuffer, offset < 100 ? "19%.2d" : "20%.2d", yy); break;
    }
}

constexpr int kDenominators[14] = {2, 3, 4, 8, 10, 16, 32, 100, 4, 8, 10, 16, 32, 100};

void Fraction(double value, int fractionCode, char* out) {
    long whole = static_cast<int32_t>(value);
    const double f = std::fabs(value - static_cast<double>(whole));
    int numerator = 0;
    int denominator = 1;
    if (fractionCode >= 0 && fractionCode <= 13) {
        denominator = kDenominators[fractionCode];
        // Rounding up to a full denominator carries into the whole part, away from zero: -2.9 in
        // halves has f = 0.9 and n = 2, so it becomes -3 with no fraction.
        const int n = static_cast<int>(denominator * f + 0.5);
        if (n == denominator) {
            whole += value < 0.0 ? -1 : 1;
        } else {
            numerator = n;
        }
        // The denominators from code 8 on have no prime factors but 2 and 5, so these two loops
        // reduce fully: 50/100 goes to 25/50, 5/10 and 1/2.
        if (fractionCode >= 8 && numerator != 0) {
            while (numerator % 2 == 0 && denominator % 2 == 0) {
                numerator /= 2;
                denominator /= 2;
            }
            while (numerator % 5 == 0 && denominator % 5 == 0) {
                numerator /= 5;
                denominator /= 5;
            }
        }
    } else {
        // Starting from f itself makes zero the first candidate, so a value closer to 0 than to
        // any fraction tried keeps numerator 0.
        double best = f;
        for (int d = 2; best != 0 && d < 1000; ++d) {
            const int n = static_cast<int>(d * f + 0.5);
            const double e = std::fabs(f - static_cast<double>(n) / d);
            // The strict comparison keeps the smallest denominator among equally good ones: 1/3 is
            // not replaced by 2/6.
            if (e < best) {
                numerator = n;
                denominator = d;
                best = e;
            }
        }
        // Close to 1 the search settles on 2/2, which is a whole: 3.9999 comes out as 4.
        if (numerator != 0 && numerator == denominator) {
            numerator = 0;
            whole += value < 0.0 ? -1 : 1;
        }
    }
    if (numerator == 0) {
        std::snprintf(out, kBuffer, "%ld", whole);
    } else if (value < 0.0 && whole == 0) {
        // A negative value above -1 keeps its sign on the zero, as the module shows it.
        std::snprintf(out, kBuffer, "-0 %d/%d", numerator, denominator);
    } else {
        std::snprintf(out, kBuffer, "%ld %d/%d", whole, numerator, denominator);
    }
}

// Gives an index into kDenominators, or -1 for the search. Code 24 takes entries 0 to 7, which
// stay unreduced; the other code adds 6 from 2 decimals on to reach the reduced ones, so 4 becomes
// 10, tenths in lowest terms.
int FractionCode(int32_t code, uint32_t decimals) {
    if (decimals >= 8) return -1;
    if (decimals == 0) return code == 24 ? 0 : -1;
    if (decimals == 1) return 1;
    return code == 24 ? static_cast<int>(decimals) : static_cast<int>(decimals) + 6;
}

void PlaceDecimalChar(char decimalChar, char* text) {
    if (decimalChar == '.') return;
    char* point = std::strchr(text, '.');
    if (point != nullptr) *point = decimalChar;
}

} // namespace

wks::RenderedValue BaselineRender(const wks::FormatLocale& locale, int32_t code, uint32_t decimals,
                                  double value, int32_t width, char* out) {
    const int d = static_cast<int>(decimals > 15 ? 15 : decimals);
    // Set for the forms whose text still has a '.' to translate. Grouped texts must stay out,
    // since a '.' in them may already be the locale's thousands separator.
    bool point = false;
    bool red = false;
    out[0] = '\0';
    switch (code) {
    // clang-format off
    case 1: Scientific(out, d, value); point = true; break;
    case 2: std::snprintf(out, kBuffer, "%.*f ", d, value); point = true; break;
    case 4: std::snprintf(out, kBuffer, "%.*f%%", d, value * 100.0); point = true; break;
    case 3:
    case 5:
    case 26:
    case 27:
        red = (code == 26 || code == 27) && value < 0.0;
        Grouped(locale, code, d, value, out);
        break;
    case 6: std::strcpy(out, value == 0.0 ? "FALSE " : "TRUE "); break;
    // clang-format on
    case 23:
        // The precision pads with leading zeros: 42 with decimals 3 becomes 0042.
        std::snprintf(out, kBuffer, "%.*ld ", d + 1,
                      static_cast<long>(static_cast<int32_t>(value)));
        break;
    case 24:
    case 25: Fraction(value, FractionCode(code, decimals), out); break;
    default:
        if (code >= 7 && code <= 22) {
            if (value < 0.0) {
                // Negative dates and times show as asterisks, twice the column width where that is
                // 6 to 127: width 9 gives 18.
                const size_t n = width >= 6 && width <= 127 ? 2 * static_cast<size_t>(width) : 10;
                std::memset(out, '*', n);
                out[n] = '\0';
            } else {
                TimeDate(locale, code, value, out);
            }
        } else {
            General(out, value, width);
            point = true;
        }
        break;
    }
    if (point) PlaceDecimalChar(locale.decimalChar, out);
    return {static_cast<uint32_t>(std::strlen(out)), red};
}

} // namespace wksbench
