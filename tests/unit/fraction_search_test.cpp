// The quick fraction search against the long one, on the values where they could part: every
// fraction with a denominator below the bound, the halfway points where the nearest units
// change, the midpoints between neighbouring fractions where the closest changes sides, and
// the doubles next to each.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "format/fraction_search.h"
#include "literal_fraction_search.h"

namespace {

// Stops the report at a handful of differences, so a fault does not flood it.
constexpr int kReportedDifferences = 10;

struct Checker {
    int differences = 0;
    long checked = 0;

    void Check(double f) {
        if (!(f >= 0.0 && f < 1.0)) return;
        ++checked;
        const wks::Fraction quick = wks::ClosestFraction(f);
        const wks::Fraction literal = wkstest::LiteralClosestFraction(f);
        if (quick.numerator == literal.numerator && quick.denominator == literal.denominator)
            return;
        if (++differences <= kReportedDifferences) {
            ADD_FAILURE() << "f = " << f << " (" << std::hexfloat << f << std::defaultfloat
                          << "): " << quick.numerator << "/" << quick.denominator
                          << ", the long search " << literal.numerator << "/"
                          << literal.denominator;
        }
    }

    // x and the doubles on either side of it.
    void CheckAround(double x) {
        Check(std::nextafter(x, 0.0));
        Check(x);
        Check(std::nextafter(x, 1.0));
    }
};

// The Farey sequence of order kSearchEnd - 1, in order.
std::vector<std::pair<int32_t, int32_t>> FareySequence() {
    constexpr int32_t order = wks::kSearchEnd - 1;
    std::vector<std::pair<int32_t, int32_t>> sequence;
    int32_t a = 0, b = 1, c = 1, d = order;
    sequence.emplace_back(a, b);
    while (c <= order) {
        const int32_t k = (order + b) / d;
        const int32_t nextC = k * c - a, nextD = k * d - b;
        a = c;
        b = d;
        c = nextC;
        d = nextD;
        sequence.emplace_back(a, b);
    }
    return sequence;
}

} // namespace

TEST(FractionSearch, AgreesWithTheLongSearchAtEveryFractionAndBoundary) {
    Checker checker;
    const auto sequence = FareySequence();
    for (size_t i = 0; i < sequence.size(); ++i) {
        const auto [n, d] = sequence[i];
        checker.CheckAround(static_cast<double>(n) / d);
        if (i + 1 < sequence.size()) {
            const auto [n2, d2] = sequence[i + 1];
            // Where the closest fraction changes from one neighbour to the next.
            checker.CheckAround((static_cast<double>(n) / d + static_cast<double>(n2) / d2) / 2);
        }
    }
    // Where the nearest units of 1/d change: (2n + 1) / 2d, for the denominators the
    // enclosing fractions do not cover above.
    for (int32_t d = 2; d < wks::kSearchEnd; d += 7) {
        for (int32_t n = 0; n < d; ++n) {
            checker.CheckAround((2.0 * n + 1) / (2.0 * d));
        }
    }
    // The ends: no fraction, the tiniest, and next to 1.
    for (const double f : {0.0, 0x1p-1074, 1e-300, 1.0 / 1998, 1.0 / 1024, 0.001, 1.0 - 1.0 / 1998,
                           std::nextafter(1.0, 0.0)}) {
        checker.CheckAround(f);
    }
    EXPECT_EQ(checker.differences, 0) << "of " << checker.checked << " values";
}
