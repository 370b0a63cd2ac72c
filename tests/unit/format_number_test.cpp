// The numeric forms: general, scientific, fixed, percent, currency and thousands, true or
// false, leading zeros, and the dispatch around them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "format/general_form.h"
#include "format/grouped_forms.h"
#include "format_cases.h"

using namespace wkstest;

namespace {

// Renders values under the numeric codes and compares the text and, for codes 26 and 27, the red
// flag. The general form comes first because others lean on it: codes that name no form, and
// leading-zero values too large for 32 bits, end there. The remaining tests take scientific, fixed
// and percent, then currency and thousands, then true or false and leading zeros. FormatGeneral
// and GroupThousands are also called directly, to show their results before the blanks,
// parentheses and decimal character are applied.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// One of several codes that name no form; a later test holds the others to the same result.
constexpr int32_t kGeneral = -1;

// The exact digits of the largest double, plain and in groups of three.
constexpr char kMaxDigits[] =
    "179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
    "589558632766878171540458953514382464234321326889464182768467546703537516986049910576"
    "551282076245490090389328944075868508455133942304583236903222948165808559332123348274"
    "797826204144723168738177180919299881250404026184124858368";
// The 309 digits divide evenly into 103 groups, so the first group is a full one and no separator
// may come before it.
constexpr char kMaxGrouped[] =
    "179,769,313,486,231,570,814,527,423,731,704,356,798,070,567,525,844,996,598,917,476,"
    "803,157,260,780,028,538,760,589,558,632,766,878,171,540,458,953,514,382,464,234,321,"
    "326,889,464,182,768,467,546,703,537,516,986,049,910,576,551,282,076,245,490,090,389,"
    "328,944,075,868,508,455,133,942,304,583,236,903,222,948,165,808,559,332,123,348,274,"
    "797,826,204,144,723,168,738,177,180,919,299,881,250,404,026,184,124,858,368";

// Changes the decimal character alone. EuropeanLocale also replaces the currency and thousands
// characters, so this one shows that the point step does not depend on them.
TestLocale DecimalComma() {
    TestLocale l;
    l.decimal = ',';
    return l;
}

} // namespace

// Width chooses between plain and scientific text. 123456 and its blank take 7 characters, so
// width 7 keeps them and width 5 gives 1.23E+005. Fractions are written with five decimals and
// trimmed; when that would leave nothing but zeros, the scientific form is used with width minus 7
// decimals, at most 10: width 8 gives 1, 10 gives 3, 40 gives 10, while width 7 gives 2.
// Non-finite values follow the same fit rule, so nan turns into NAN once its four characters
// exceed the width.
TEST(FormatGeneralForm, WholeNumbersFractionsAndScientificFallbacks) {
    ExpectRenders({
        {42, kGeneral, 2, 32, "42 "},
        {-42, kGeneral, 2, 32, "-42 "},
        {-0.0, kGeneral, 2, 32, "0 "},
        {2.5, kGeneral, 2, 32, "2.5 "},
        {2.5, kGeneral, 2, 32, "2,5 ", DecimalComma()},
        {0.125, kGeneral, 2, 32, "0.125 "},
        {100.0000001, kGeneral, 2, 32, "100 "}, // five decimals, all zeros: cut with the point
        {1.000005, kGeneral, 2, 32, "1.00001 "},
        {0.000005, kGeneral, 2, 32, "0.00001 "},
        // The integer text, blank included, must fit the width.
        {123456, kGeneral, 2, 5, "1.23E+005 "},
        {123456, kGeneral, 2, 7, "123456 "},
        {42, kGeneral, 2, 0, "4.20E+001 "},
        {42, kGeneral, 2, -5, "4.20E+001 "},
        {1234567.25, kGeneral, 2, 32, "1234567.25 "},
        {1234567.25, kGeneral, 2, 32, "1234567,25 ", EuropeanLocale()},
        {1234567.25, kGeneral, 2, 10, "1.23E+006 "},
        {1234567.25, kGeneral, 2, 11, "1234567.25 "},
        // A fraction too small for five decimals: the precision follows the width.
        {0.000001, kGeneral, 2, 7, "1.00E-006 "},
        {0.000001, kGeneral, 2, 8, "1.0E-006 "},
        {0.000001, kGeneral, 2, 10, "1.000E-006 "},
        {0.000001, kGeneral, 2, 17, "1.0000000000E-006 "},
        {0.000001, kGeneral, 2, 40, "1.0000000000E-006 "},
        {-0.000001, kGeneral, 2, 7, "-1.00E-006 "},
        {-0.000001, kGeneral, 2, 10, "-1,000E-006 ", DecimalComma()},
        // Whole numbers outside the 32-bit range go through the five-decimal text.
        {-2147483648.0, kGeneral, 2, 32, "-2147483648 "},
        {2147483647.0, kGeneral, 2, 32, "2147483647 "},
        {2147483648.0, kGeneral, 2, 32, "2147483648 "},
        {-3e9, kGeneral, 2, 32, "-3000000000 "},
        {1e300, kGeneral, 2, 32, "1.00E+300 "},
        {DBL_MAX, kGeneral, 2, 960, std::string(kMaxDigits) + " "},
        {-DBL_MAX, kGeneral, 2, 960, "-" + std::string(kMaxDigits) + " "},
        {5e-324, kGeneral, 2, 32, "4.9406564584E-324 "},
        {kNaN, kGeneral, 2, 32, "nan "},
        {-kNaN, kGeneral, 2, 32, "-nan "},
        {kInf, kGeneral, 2, 32, "inf "},
        {-kInf, kGeneral, 2, 32, "-inf "},
        {kNaN, kGeneral, 2, 3, "NAN "},
        {-kInf, kGeneral, 2, 4, "-INF "},
    });
}

TEST(FormatGeneralForm, CodesThatNameNoFormAreGeneral) {
    // Both neighbours of the valid range, 0 and 28, and the 32-bit extremes, where using the code
    // as an index without a range check would read out of bounds.
    for (int32_t code : {0, -1, 28, 31, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Render({}, code, 2, 2.5, 32).text, "2.5 ");
        EXPECT_EQ(Render({}, code, 2, -7, 32).text, "-7 ");
    }
}

// Trimming stops at the point, so 100 keeps its zeros while 3.00000 loses point and zeros. This
// step neither adds a blank nor falls back to scientific: -0.000001 comes out as -0 here, whereas
// Render shows it with an exponent.
TEST(FormatGeneralForm, FormatGeneralTrimsOnlyFractionZeros) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {{2.5, "2.5"},      {100, "100"},         {3.0000001, "3"}, {0.000001, "0"},
                 {-0.000001, "-0"}, {-1250.5, "-1250.5"}, {0, "0"},         {kNaN, "nan"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        char buffer[wks::kFormatBufferSize];
        char* end = wks::FormatGeneral(buffer, c.value);
        EXPECT_EQ(std::string(buffer, end), c.expected);
    }
}

// Rounding works on the exact binary value, so only true ties such as 0.125 go to the even digit.
// Width does not limit these forms: the largest double prints in full at width 32. Scientific
// writes non-finite values in capitals, fixed and percent in small letters. Percent multiplies by
// 100 first, so 1e307 overflows and prints as inf%.
TEST(FormatScientificFixedPercent, CorrectlyRoundedWithThreeDigitExponents) {
    ExpectRenders({
        // Scientific, code 1.
        {1234.5, 1, 2, 32, "1.23E+003 "},
        {1234.5, 1, 0, 32, "1E+003 "},
        {1234.5, 1, 2, 32, "1,23E+003 ", DecimalComma()},
        {0.0, 1, 2, 32, "0.00E+000 "},
        {-0.0, 1, 2, 32, "-0.00E+000 "},
        {-0.000123, 1, 1, 32, "-1.2E-004 "},
        {1e-300, 1, 1, 32, "1.0E-300 "},
        {DBL_MAX, 1, 3, 32, "1.798E+308 "},
        {5e-324, 1, 2, 32, "4.94E-324 "},
        {9.995, 1, 2, 32, "9.99E+000 "}, // 9.99499999... in binary
        {9.9951, 1, 2, 32, "1.00E+001 "},
        {1.0, 1, 15, 32, "1.000000000000000E+000 "},
        {kNaN, 1, 2, 32, "NAN "},
        {-kNaN, 1, 2, 32, "-NAN "},
        {kInf, 1, 2, 32, "INF "},
        {-kInf, 1, 2, 32, "-INF "},
        // Fixed, code 2.
        {1234.5, 2, 2, 32, "1234.50 "},
        {1234.5, 2, 2, 32, "1234,50 ", EuropeanLocale()},
        {-1234.5, 2, 0, 32, "-1234 "}, // a tie goes to the even digit
        {-0.0, 2, 2, 32, "-0.00 "},
        {-0.004, 2, 2, 32, "-0.00 "},
        {2.675, 2, 2, 32, "2.67 "}, // 2.67499999... in binary
        {0.125, 2, 2, 32, "0.12 "},
        {0.375, 2, 2, 32, "0.38 "},
        {0.1, 2, 15, 32, "0.100000000000000 "},
        {1.5, 2, 200, 32, "1.500000000000000 "}, // more than 15 decimals are taken as 15
        {1e21, 2, 0, 32, "1000000000000000000000 "},
        {DBL_MAX, 2, 0, 32, std::string(kMaxDigits) + " "},
        {-DBL_MAX, 2, 15, 32, "-" + std::string(kMaxDigits) + ".000000000000000 "},
        {kNaN, 2, 2, 32, "nan "},
        {-kNaN, 2, 2, 32, "-nan "},
        {kInf, 2, 2, 32, "inf "},
        {-kInf, 2, 2, 32, "-inf "},
        // Percent, code 4: no trailing blank.
        {0.125, 4, 1, 32, "12.5%"},
        {0.125, 4, 1, 32, "12,5%", DecimalComma()},
        {0.5, 4, 0, 32, "50%"},
        {-0.25, 4, 2, 32, "-25.00%"},
        {-0.0, 4, 0, 32, "-0%"},
        {1e307, 4, 2, 32, "inf%"},
        {kNaN, 4, 2, 32, "nan%"},
    });
}

TEST(FormatCurrencyThousands, GroupsDigitsAndParenthesisesNegatives) {
    // Three characters that differ from one another and from the defaults, so a swapped or ignored
    // one shows in the text.
    TestLocale spaceGroups;
    spaceGroups.currency = 'L';
    spaceGroups.thousands = ' ';
    spaceGroups.decimal = ',';
    // The sign is judged on the value before rounding: -0.4 rounds to 0 but keeps its parentheses,
    // while -0.0 is not below zero and loses its minus. The closing parenthesis takes the place of
    // the trailing blank. Grouping works on the rounded text, so 999.995 becomes 1000.00 first and
    // then gains a separator. A NaN with its sign bit set is not below zero either: it keeps its
    // minus, gets no parentheses and is not red. The last two members of a row are the locale and
    // the expected red flag.
    ExpectRenders({
        {1234.5, 3, 2, 32, "$1,234.50 "},
        {-1234.5, 3, 2, 32, "($1,234.50)"},
        {1234567, 3, 0, 32, "$1,234,567 "},
        {123456, 3, 0, 32, "$123,456 "},
        {123, 3, 2, 32, "$123.00 "},
        {12, 3, 0, 32, "$12 "},
        {999.995, 3, 2, 32, "$1,000.00 "}, // the rounding carry makes a fourth digit
        {0.0, 3, 2, 32, "$0.00 "},
        {-0.0, 3, 2, 32, "$0.00 "},
        {-0.0, 3, 0, 32, "$0 "},
        {-0.4, 3, 0, 32, "($0)"},
        {-0.004, 3, 2, 32, "($0.00)"},
        {1234567.5, 3, 2, 32, "E1.234.567,50 ", EuropeanLocale()},
        {-1234567.5, 3, 1, 32, "(L1 234 567,5)", spaceGroups},
        {12.5, 3, 1, 32, "L12,5 ", spaceGroups}, // the point changes without any separator
        {kInf, 3, 2, 32, "$inf "},
        {-kInf, 3, 2, 32, "($inf)"},
        {kNaN, 3, 2, 32, "$nan "},
        {-kNaN, 3, 2, 32, "$-nan "},
        {-DBL_MAX, 3, 15, 32, "($" + std::string(kMaxGrouped) + ".000000000000000)"},
        // Thousands, code 5.
        {1234567.5, 5, 2, 32, "1,234,567.50 "},
        {1234567.5, 5, 2, 32, "1.234.567,50 ", EuropeanLocale()},
        {-1234, 5, 0, 32, "(1,234)"},
        {-0.0, 5, 0, 32, "0 "},
        {-0.0, 5, 3, 32, "0.000 "},
        {-0.4, 5, 0, 32, "(0)"},
        {1000, 5, 0, 32, "1,000 "},
        {100000, 5, 0, 32, "100,000 "},
        {DBL_MAX, 5, 0, 32, std::string(kMaxGrouped) + " "},
        // Codes 26 and 27: the same texts, red below zero only.
        {-1234.5, 26, 2, 32, "($1,234.50)", {}, true},
        {1234.5, 26, 2, 32, "$1,234.50 "},
        {-0.0, 26, 2, 32, "$0.00 "},
        {-kInf, 26, 0, 32, "($inf)", {}, true},
        {-1, 27, 0, 32, "(1)", {}, true},
        {1, 27, 0, 32, "1 "},
        {-kNaN, 27, 0, 32, "-nan "},
    });
}

// Only digits between the sign and the point are counted. If the sign counted too, -123 would
// become -,123, and 123.4567 shows that decimals are never grouped. The decimal character is
// replaced even when no separator is needed, as in 12,5.
TEST(FormatCurrencyThousands, GroupThousandsPlacesSeparatorsAndPoint) {
    const struct {
        const char* digits;
        char thousands;
        char decimal;
        const char* expected;
    } cases[] = {
        {"1", ',', '.', "1"},
        {"123", ',', '.', "123"},
        {"1234", ',', '.', "1,234"},
        {"123456", ',', '.', "123,456"},
        {"1234567", ',', '.', "1,234,567"},
        {"1234567.891", ',', '.', "1,234,567.891"},
        {"123.4567", ',', '.', "123.4567"},
        {"1234.5", '.', ',', "1.234,5"},
        {"12.5", '\'', ',', "12,5"},
        {"-0", ',', '.', "-0"},
        {"-0.00", '.', ',', "-0,00"},
        {"-123", ',', '.', "-123"}, // the sign is no digit
        {"-1234", ',', '.', "-1,234"},
        {"-nan", ',', '.', "-nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        // Grouping happens in place and lengthens the text, so the buffer needs room past the
        // input: 1234567.891 grows from 11 to 13 characters.
        char buffer[64];
        const size_t length = std::strlen(c.digits);
        // The terminator is not copied; the end pointer passed in and the one returned mark the
        // text.
        std::memcpy(buffer, c.digits, length);
        char* end = wks::GroupThousands(c.thousands, c.decimal, buffer, buffer + length);
        EXPECT_EQ(std::string(buffer, end), c.expected);
    }
}

// Anything not equal to zero is true, without truncation, so 0.001 and NaN are TRUE and -0.0 is
// FALSE. Leading zeros truncate toward zero and pad the digits, not the sign: with decimals 2, -5
// gives -005. -0.5 truncates to 0 and loses its sign. The 32-bit limit applies after truncation,
// so -2147483648.9 still fits. Beyond it the general form receives the width as well, which is why
// infinity at width 3 prints in capitals.
TEST(FormatTrueFalseLeadingZeros, Texts) {
    ExpectRenders({
        {0, 6, 2, 32, "FALSE "},
        {-0.0, 6, 2, 32, "FALSE "},
        {0.001, 6, 2, 32, "TRUE "},
        {-3, 6, 2, 32, "TRUE "},
        {kNaN, 6, 2, 32, "TRUE "},
        // Leading zeros, code 23: decimals + 1 digits at least, the fraction dropped.
        {5, 23, 2, 32, "005 "},
        {-5, 23, 2, 32, "-005 "},
        {3.7, 23, 2, 32, "003 "},
        {-3.7, 23, 2, 32, "-003 "},
        {12345, 23, 2, 32, "12345 "},
        {-0.5, 23, 2, 32, "000 "},
        {7, 23, 15, 32, "0000000000000007 "},
        {2.5, 23, 0, 32, "2 ", DecimalComma()},
        {2147483647.9, 23, 0, 32, "2147483647 "},
        {-2147483648.9, 23, 0, 32, "-2147483648 "},
        // No 32-bit whole part: the general form, point step included.
        {-2147483649.0, 23, 0, 32, "-2147483649 "},
        {1e10 + 0.5, 23, 2, 32, "10000000000,5 ", DecimalComma()},
        {kNaN, 23, 2, 32, "nan "},
        {kInf, 23, 2, 3, "INF "},
    });
}
