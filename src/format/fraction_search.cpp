#include "format/fraction_search.h"

#include <cmath>

namespace wks {

namespace {

constexpr int32_t kLargestDenominator = kSearchEnd - 1;

// Below 1/1024, and so below 1/kLargestDenominator, the fractions around f are 0/1 and
// 1/kLargestDenominator. From 1/1024 up, f's last bit is worth at least 2^-62, so f is
// exactly an integer over 2^62.
constexpr double kSmallestScaled = 1.0 / 1024;
constexpr int kScaleBits = 62;

// The nearest number of units of 1/d in f, halves going up.
int32_t NearestUnits(double f, int32_t d) { return static_cast<int32_t>(d * f + 0.5); }

// The denominators of the two fractions with denominators up to kLargestDenominator that
// enclose f most tightly, from below and from above (the same one twice when f is one of
// them), found from the continued fraction of f in exact integer arithmetic: the last
// convergent whose denominator fits, and the largest semiconvergent after it that fits.
void EnclosingDenominators(double f, int32_t* below, int32_t* above) {
    if (f < kSmallestScaled) {
        *below = 1;
        *above = kLargestDenominator;
        return;
    }
    auto numerator = static_cast<uint64_t>(std::ldexp(f, kScaleBits));
    uint64_t denominator = uint64_t{1} << kScaleBits;
    // The denominators of the last two convergents, the latest first; f < 1 makes the
    // first partial quotient 0, so the walk starts at the convergents 0/1 and 1/0.
    int32_t latest = 1;
    int32_t previous = 0;
    for (;;) {
        const uint64_t quotient = denominator / numerator;
        const uint64_t remainder = denominator - quotient * numerator;
        const auto room = static_cast<uint64_t>((kLargestDenominator - previous) / latest);
        if (quotient > room) {
            *below = latest;
            *above = static_cast<int32_t>(room) * latest + previous;
            return;
        }
        const int32_t next = static_cast<int32_t>(quotient) * latest + previous;
        previous = latest;
        latest = next;
        if (remainder == 0) {
            *below = *above = latest;
            return;
        }
        denominator = numerator;
        numerator = remainder;
    }
}

} // namespace

// Why three denominators are enough. Every fraction with a denominator below kSearchEnd
// lies at or below the lower enclosing fraction a/b or at or above the upper one c/e, and
// any other such fraction is further from f than the one on its side by at least 1/998001.
// The computed error of n/d is within 2^-52 of the true one, so the denominator the full
// walk picks gives a/b or c/e. Equal fractions give equal computed errors (n/d is rounded
// the same), so of the denominators giving a/b only the first, b, can win, and of those
// giving c/e only e. At b and e the nearest units are a and c whenever that side can win,
// as f lies within 1/(2be) of it; where the other side is 1/1 (e = 1) only 2 can give it.
// A fraction 0/d is never taken, its error being f itself. Trying 2, b and e in order with
// the full walk's comparison therefore ends where the full walk ends.
Fraction ClosestFraction(double f) {
    Fraction fraction;
    if (!(f > 0.0)) return fraction;
    int32_t below = 0;
    int32_t above = 0;
    EnclosingDenominators(f, &below, &above);
    if (below > above) {
        const int32_t swap = below;
        below = above;
        above = swap;
    }
    const int32_t tried[] = {2, below, above};
    double best = f;
    int32_t last = 0;
    for (const int32_t d : tried) {
        if (d <= last || d < 2 || d >= kSearchEnd) continue;
        last = d;
        const int32_t n = NearestUnits(f, d);
        const double error = std::fabs(f - static_cast<double>(n) / d);
        if (error < best) {
            fraction.numerator = n;
            fraction.denominator = d;
            best = error;
        }
    }
    return fraction;
}

} // namespace wks
