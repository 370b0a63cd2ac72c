// The shortest decimal wkscat writes takes a quicker way for numbers of a few places: the
// bytes must be std::to_chars's, whichever way they come.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "writers/shortest_decimal.h"

namespace {

std::string_view Ours(double value, char* room) {
    return std::string_view(room, wkscat::PutShortestDecimal(room, value) - room);
}

std::string_view Theirs(double value, char* room) {
    return std::string_view(
        room, std::to_chars(room, room + wkscat::kShortestDecimalRoom, value).ptr - room);
}

} // namespace

// Numbers of every count of places and of whole digits, both signs; whole numbers with
// trailing zeros, whose scientific form is the shorter; the edges of the quick way (10^-5,
// 2^51, 10^17 places) and the neighbours of each value, which need all seventeen digits;
// and doubles of every bit pattern.
TEST(ShortestDecimal, IsToCharsOwn) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e-5,
                                  9.99999e-6,
                                  1e-4,
                                  0.0001234,
                                  0.1,
                                  0.2,
                                  0.3,
                                  0.1 + 0.2,
                                  1.0 / 3,
                                  2.0 / 3,
                                  1e15,
                                  1e16,
                                  1e21,
                                  123456789012345.6,
                                  2251799813685247.0,
                                  2251799813685248.0,
                                  4503599627370495.5,
                                  9007199254740993.0};
    for (int places = 0; places <= 17; ++places) {
        for (const double digits :
             {1.0, 5.0, 12.0, 123.0, 1001.0, 12345.0, 1234567.0, 123456789.0, 1234567890123.0}) {
            const double value = digits / std::pow(10.0, places);
            for (const double v : {value, -value, std::nextafter(value, 0.0),
                                   std::nextafter(value, 1e300), value * 1000, value * 1e9}) {
                values.push_back(v);
            }
        }
    }
    uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 200000; ++i) {
        bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        // Prices, rates and measurements: a few places over a wide range of whole digits.
        const double cents = static_cast<double>(bits % 100000000000u);
        values.push_back(cents / std::pow(10.0, static_cast<double>(bits >> 60)));
    }
    for (const double value : values) {
        uint64_t pattern;
        std::memcpy(&pattern, &value, sizeof pattern);
        char ours[wkscat::kShortestDecimalRoom];
        char theirs[wkscat::kShortestDecimalRoom];
        ASSERT_EQ(Ours(value, ours), Theirs(value, theirs)) << "bits " << std::hex << pattern;
    }
}
