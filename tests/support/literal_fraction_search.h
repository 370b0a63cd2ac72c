// The fraction search done the long way, every denominator in turn: what the module's
// search must agree with on every value.
#pragma once

#include <cmath>
#include <cstdint>

#include "format/fraction_search.h"

namespace wkstest {

inline wks::Fraction LiteralClosestFraction(double f) {
    wks::Fraction fraction;
    double best = f;
    for (int32_t d = 2; best != 0.0 && d < wks::kSearchEnd; ++d) {
        const auto n = static_cast<int32_t>(d * f + 0.5);
        const double error = std::fabs(f - static_cast<double>(n) / d);
        if (error < best) {
            fraction.numerator = n;
            fraction.denominator = d;
            best = error;
        }
    }
    return fraction;
}

} // namespace wkstest
