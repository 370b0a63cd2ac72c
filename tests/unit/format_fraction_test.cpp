// The fraction forms: fixed denominators kept or reduced, the searched denominator, the
// carry into the whole part and the sign.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "format/fraction_forms.h"
#include "format_cases.h"

using namespace wkstest;

namespace {

// Renders values under codes 24 and 25 and compares the whole text: 24 keeps the fixed denominator
// that decimals selects, 25 reduces the fraction. Other decimals search for the closest fraction
// with a denominator below 1000. In both cases the fraction may round up to a whole unit, which
// then carries into the whole part. Values whose whole part does not fit 32 bits take the general
// form, and the last test calls FormatFraction directly with raw fraction codes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// decimals for codes 24 and 25.
constexpr uint32_t kHalves = 0, kThirds = 1, kQuarters = 2, kEighths = 3, kTenths = 4,
                   kHundredths = 7, kSearchKept = 8, kSearchReduced = 0;

} // namespace

// The numerator is the fraction times the denominator, with halves rounded up: 0.5 in thirds is
// 1.5 and becomes 2/3. 2.75 in halves is also 1.5, becomes 2/2 and carries to 3. A numerator of 0
// leaves the whole part alone. Decimals 5 and 6 select sixteenths and thirty-seconds.
TEST(FormatFraction, FixedDenominators) {
    ExpectRenders({
        {1.5, 24, kQuarters, 32, "1 2/4"},
        {1.5, 25, kQuarters, 32, "1 1/2"},
        {2.75, 24, kHalves, 32, "3"}, // the half unit rounds up to the denominator
        {0.1, 24, kHalves, 32, "0"},
        {0.5, 24, kThirds, 32, "0 2/3"},
        {0.5, 25, kThirds, 32, "0 2/3"},
        {3.14159, 24, kHundredths, 32, "3 14/100"},
        {3.14159, 25, kHundredths, 32, "3 7/50"},
        {0.5, 25, kEighths, 32, "0 1/2"},
        {0.375, 25, kEighths, 32, "0 3/8"},
        {0.2, 25, kTenths, 32, "0 1/5"},
        {1.25, 25, kTenths, 32, "1 3/10"},
        {0.96875, 24, 6, 32, "0 31/32"},
        {0.0625, 25, 5, 32, "0 1/16"},
        {0.999, 25, kHundredths, 32, "1"},
        {2, 24, kHalves, 32, "2"},
        {2, 25, kHundredths, 32, "2"},
        {-0.0, 24, kQuarters, 32, "0"},
        // The decimal character has no place in a fraction.
        {1.5, 24, kHalves, 32, "1 1/2", EuropeanLocale()},
    });
}

TEST(FormatFraction, SearchedDenominators) {
    // Decimals 0 means halves under code 24 but a search under 25. All four pairs must give the
    // same texts. For 0.001 the exact 1/1000 is out of reach, so 1/999 wins.
    for (const auto& [code, decimals] : {std::pair{24, kSearchKept}, std::pair{25, kSearchReduced},
                                         std::pair{24, 15u}, std::pair{25, 12u}}) {
        ExpectRenders({
            {0.5, code, decimals, 32, "0 1/2"},
            {3.14159265, code, decimals, 32, "3 16/113"},
            {0.142857, code, decimals, 32, "0 1/7"},
            {0.001, code, decimals, 32, "0 1/999"},
            {0.0001, code, decimals, 32, "0"}, // no fraction below 1000 comes closer than 0
            {0.99, code, decimals, 32, "0 99/100"},
            {3.9999, code, decimals, 32, "4"},
            {2, code, decimals, 32, "2"},
            {-2.5, code, decimals, 32, "-2 1/2"},
        });
    }
}

// The carry goes away from zero: -1.9 in halves is -1 and 1.8, rounded to 2, giving -2. A whole
// part of 0 cannot hold a sign, so it is written separately, and only when something nonzero
// remains: -0.5 gives -0 1/2, -0.1 gives 0.
TEST(FormatFraction, SignsAndCarries) {
    ExpectRenders({
        {-1.5, 24, kHalves, 32, "-1 1/2"},
        {-2.25, 25, kQuarters, 32, "-2 1/4"},
        {-1.9, 24, kHalves, 32, "-2"},
        // Above -1 the sign stays with the fraction.
        {-0.5, 24, kHalves, 32, "-0 1/2"},
        {-0.99, 24, kHalves, 32, "-1"},
        {-0.1, 24, kHalves, 32, "0"},
        {-0.142857, 25, kSearchReduced, 32, "-0 1/7"},
        {-0.9999, 25, kSearchReduced, 32, "-1"},
        // The carry is wider than 32 bits.
        {2147483647.9, 24, kHalves, 32, "2147483648"},
        {-2147483648.9, 24, kHalves, 32, "-2147483649"},
        {2147483647.9999, 24, kSearchKept, 32, "2147483648"},
        {-2147483648.5, 24, kHalves, 32, "-2147483648 1/2"},
    });
}

// The limit applies to the truncated whole part, so -2147483648.5 is still a fraction and
// -2147483649.5 is not.
TEST(FormatFraction, ValuesWithoutA32BitWholePartShowInTheGeneralForm) {
    ExpectRenders({
        {kNaN, 24, kHalves, 32, "nan "},
        {-kInf, 25, kQuarters, 32, "-inf "},
        {3e9, 24, kHalves, 32, "3000000000 "},
        {2147483648.5, 25, kHalves, 32, "2147483648,5 ", EuropeanLocale()},
        {-2147483649.5, 24, kHalves, 32, "-2147483649.5 "},
    });
}

TEST(FormatFraction, FractionCodesOutsideTheTableSearch) {
    const struct {
        double value;
        int32_t fractionCode;
        const char* expected;
    } cases[] = {
        {0.35, 13, "0 7/20"},         {0.35, 7, "0 35/100"}, {0.75, 0, "1"},
        {0.3333, 14, "0 1/3"},        {0.3333, -1, "0 1/3"}, {0.3333, 1000, "0 1/3"},
        {0.3333, INT32_MIN, "0 1/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " fraction code " + std::to_string(c.fractionCode));
        char buffer[wks::kFormatBufferSize];
        // The call returns the end of the text, which is compared by range and not as a terminated
        // string.
        char* end = wks::FormatFraction(buffer, c.value, c.fractionCode);
        EXPECT_EQ(std::string(buffer, end), c.expected);
    }
}
