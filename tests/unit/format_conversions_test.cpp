// The f and E conversions against the C library's printf, and the formatter's texts over many
// values, which must be the same bytes on every target.
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "format/conversions.h"
#include "format_cases.h"

using namespace wkstest;

namespace {

// A generator whose sequence is the same on every target.
struct SplitMix64 {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

double FromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Values of every kind a sheet holds: any bit pattern, amounts with a few decimals, dates
// with times, binary fractions (exact ties at many precisions), decimal fractions (near
// ties), and large and tiny magnitudes.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double SampleValue(SplitMix64& random) {
    const uint64_t r = random.next();
    const auto signedPart = [&](uint64_t range) {
        return static_cast<double>(static_cast<int64_t>(random.next() % (2 * range + 1)) -
                                   static_cast<int64_t>(range));
    };
    switch (r % 7) {
    case 0: return FromBits(random.next());
    case 1: return signedPart(2000000000) / 1000.0;
    case 2: return static_cast<double>(random.next() % 80000) + (random.next() % 86400) / 86400.0;
    case 3: return signedPart(1000000) / static_cast<double>(uint64_t{1} << (random.next() % 24));
    case 4: return signedPart(100000) / kExactPowersOfTen[random.next() % 9];
    case 5: return std::ldexp(signedPart(1000), static_cast<int>(random.next() % 70));
    default: return signedPart(1000) / kExactPowersOfTen[random.next() % 23];
    }
}

// Magnitudes over the whole range, where the conversions leave 64 bits: short decimals
// scaled by 10^-324 to 10^308 as a sheet's tiny and huge values are typed, and whole numbers
// with many factors of five, which make exact decimal ties at every size.
double WideRangeValue(SplitMix64& random) {
    if (random.next() % 2 == 0) {
        const std::string text =
            std::to_string(static_cast<int64_t>(random.next() % 2000001) - 1000000) + "e" +
            std::to_string(static_cast<int>(random.next() % 633) - 324);
        return std::strtod(text.c_str(), nullptr);
    }
    uint64_t fives = 1 + 2 * (random.next() % 1000);
    for (uint64_t j = random.next() % 19; j > 0; --j) fives *= 5;
    return std::ldexp(static_cast<double>(fives), static_cast<int>(random.next() % 1100) - 1100 +
                                                      static_cast<int>(random.next() % 1100));
}

std::string Fixed(double value, uint32_t precision) {
    char buffer[wks::kFormatBufferSize];
    return std::string(buffer, wks::WriteFixed(buffer, buffer + sizeof buffer, value, precision));
}

std::string Scientific(double value, uint32_t precision) {
    char buffer[wks::kFormatBufferSize];
    return std::string(buffer,
                       wks::WriteScientific(buffer, buffer + sizeof buffer, value, precision));
}

// FNV-1a over a text and its terminator.
void Mix(uint64_t& hash, const std::string& text) {
    for (size_t i = 0; i <= text.size(); ++i) {
        hash ^= static_cast<unsigned char>(text.c_str()[i]);
        hash *= 0x100000001B3ull;
    }
}

} // namespace

// The texts as std::to_chars gives them, the exponent widened: the conversions take a faster
// exact path for most values and must not differ from it.
std::string ReferenceFixed(double value, uint32_t precision) {
    char buffer[wks::kFormatBufferSize];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                 static_cast<int>(precision));
    return std::string(buffer, r.ptr);
}

std::string ReferenceScientific(double value, uint32_t precision) {
    char buffer[wks::kFormatBufferSize];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::scientific, static_cast<int>(precision));
    std::string text(buffer, r.ptr);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t mark = text.find('E');
    if (mark != std::string::npos && text.size() - mark == 4) text.insert(mark + 2, "0");
    return text;
}

TEST(FormatConversions, MatchToChars) {
    // Where the exact path's integers run out, and the ties and carries near them.
    const double edges[] = {0.5, 0.05, 0.95, 9.5, 999999.5, 0.1, 0.3, 1e-5, 1e15 + 0.3,
                            4503599627370496.5, 9007199254740991.0, 9007199254740993.0,
                            9223372036854775807.0, std::ldexp(1.0, 62), std::ldexp(1.0, 63),
                            std::ldexp(1.0, -62), std::ldexp(1.0, -63), std::ldexp(1.0, -64),
                            std::ldexp(3.0, -65), std::ldexp(0x1FFFFFFFFFFFFF, -60), DBL_MIN,
                            5e-324, 1e-300, 1e300, 1e22, 1e23,
                            // Below 2^53 but past 64 bits once scaled: whole and fraction apart.
                            123456789012345.67, 4503599627370495.5, 999999999999999.9,
                            // Exact ties beyond 64 bits: 1.25E+020 and 3.75E+020.
                            std::ldexp(2384185791015625.0, 18), std::ldexp(7152557373046875.0, 18),
                            std::ldexp(1.0, 1023), DBL_MAX,
                            // At 13 decimals, the last significand whose product with 5^13
                            // fits 64 bits, and the next odd one, which does not.
                            std::ldexp(15111572745.0, -40), std::ldexp(15111572747.0, -40)};
    for (double edge : edges) {
        for (double value : {edge, -edge}) {
            for (uint32_t precision = 0; precision <= 17; ++precision) {
                ASSERT_EQ(Fixed(value, precision), ReferenceFixed(value, precision))
                    << "fixed " << std::hexfloat << value << ", precision " << precision;
                ASSERT_EQ(Scientific(value, precision), ReferenceScientific(value, precision))
                    << "scientific " << std::hexfloat << value << ", precision " << precision;
            }
        }
    }
    SplitMix64 random{7};
    for (int i = 0; i < 80000; ++i) {
        const double value = i % 4 == 3 ? WideRangeValue(random) : SampleValue(random);
        const uint32_t precision = static_cast<uint32_t>(random.next() % 16);
        ASSERT_EQ(Fixed(value, precision), ReferenceFixed(value, precision))
            << "fixed " << std::hexfloat << value << ", precision " << precision;
        ASSERT_EQ(Scientific(value, precision), ReferenceScientific(value, precision))
            << "scientific " << std::hexfloat << value << ", precision " << precision;
    }
}

#ifndef _WIN32
// glibc's printf is correctly rounded and ignores the locale for these conversions in the C
// locale the tests run in.
TEST(FormatConversions, MatchGlibcPrintf) {
    SplitMix64 random{1};
    for (int i = 0; i < 60000; ++i) {
        const double value = i % 3 == 2 ? WideRangeValue(random) : SampleValue(random);
        const uint32_t precision = static_cast<uint32_t>(random.next() % 16);
        char expected[wks::kFormatBufferSize];
        std::snprintf(expected, sizeof expected, "%.*f", static_cast<int>(precision), value);
        ASSERT_EQ(Fixed(value, precision), expected)
            << "%.*f of " << std::hexfloat << value << ", " << precision;
        std::snprintf(expected, sizeof expected, "%.*E", static_cast<int>(precision), value);
        std::string e = expected;
        const size_t mark = e.find('E');
        if (mark != std::string::npos && e.size() - mark == 4) e.insert(mark + 2, "0");
        ASSERT_EQ(Scientific(value, precision), e)
            << "%.*E of " << std::hexfloat << value << ", " << precision;
    }
}
#endif

TEST(FormatConversions, ExponentsAndNonFiniteTexts) {
    EXPECT_EQ(Scientific(1e5, 2), "1.00E+005");
    EXPECT_EQ(Scientific(1e5, 0), "1E+005");
    EXPECT_EQ(Scientific(-1e-5, 0), "-1E-005");
    EXPECT_EQ(Scientific(1e100, 1), "1.0E+100");
    EXPECT_EQ(Scientific(-1e-100, 0), "-1E-100");
    EXPECT_EQ(Scientific(0.0, 0), "0E+000");
    EXPECT_EQ(Scientific(NAN, 3), "NAN");
    EXPECT_EQ(Scientific(-NAN, 3), "-NAN");
    EXPECT_EQ(Scientific(INFINITY, 0), "INF");
    EXPECT_EQ(Scientific(-INFINITY, 0), "-INF");
    EXPECT_EQ(Fixed(NAN, 3), "nan");
    EXPECT_EQ(Fixed(-NAN, 3), "-nan");
    EXPECT_EQ(Fixed(INFINITY, 0), "inf");
    EXPECT_EQ(Fixed(-INFINITY, 0), "-inf");
    EXPECT_EQ(Fixed(0.5, 0), "0");
    EXPECT_EQ(Fixed(1.5, 0), "2");
    EXPECT_EQ(Fixed(-0.0, 1), "-0.0");
    EXPECT_EQ(Fixed(-1e-30, 2), "-0.00");
    EXPECT_EQ(Fixed(0.5, 17), "0.50000000000000000"); // past the exact path's table
    EXPECT_EQ(Fixed(9007199254740993.0, 2), "9007199254740992.00");
    EXPECT_EQ(Fixed(5e-324, 3), "0.000");
    // Rounding carries into a new digit, and ties go to the even digit.
    EXPECT_EQ(Fixed(9.9999, 3), "10.000");
    EXPECT_EQ(Fixed(0.125, 2), "0.12");
    EXPECT_EQ(Fixed(0.375, 2), "0.38");
    EXPECT_EQ(Scientific(9.9951, 2), "1.00E+001");
    EXPECT_EQ(Scientific(99999.5, 4), "1.0000E+005");
    EXPECT_EQ(Scientific(12500.0, 1), "1.2E+004");
    EXPECT_EQ(Scientific(13500.0, 1), "1.4E+004");
    EXPECT_EQ(Scientific(1e-5, 15), "1.000000000000000E-005");
    EXPECT_EQ(Scientific(5e-324, 0), "5E-324");
    EXPECT_EQ(Scientific(1e-300, 3), "1.000E-300");
    EXPECT_EQ(Fixed(1e22, 2), "10000000000000000000000.00");
    EXPECT_EQ(Fixed(999999999999999.9, 2), "999999999999999.88");
    EXPECT_EQ(Fixed(-0.5e15 - 0.5, 1), "-500000000000000.5");
    EXPECT_EQ(Scientific(1.7976931348623157e308, 15), "1.797693134862316E+308");
}

// The digest of the texts of many values under every code: the Linux and Windows runs of
// this test hold it to the same constant, so both targets print the same bytes. When a
// deliberate change of the texts alters it, update the constant from a Linux run.
TEST(FormatConversions, TextsAreTheSameOnEveryTarget) {
    const TestLocale locales[] = {{}, EuropeanLocale()};
    const int32_t widths[] = {5, 10, 32, 960};
    SplitMix64 random{42};
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int i = 0; i < 3000; ++i) {
        const double value = SampleValue(random);
        const uint32_t decimals = static_cast<uint32_t>(random.next() % 16);
        const int32_t width = widths[random.next() % 4];
        const TestLocale& locale = locales[random.next() % 2];
        for (int32_t code = -1; code <= 27; ++code) {
            const Rendered r = Render(locale, code, decimals, value, width);
            Mix(hash, r.text);
            hash ^= r.red ? 1 : 0;
        }
    }
    EXPECT_EQ(hash, 0xC8C61A6ABFE17221ull) << std::hex << hash;
}
