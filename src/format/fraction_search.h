// The closest common fraction to a value between 0 and 1, the denominator below 1000.
#pragma once

#include <cstdint>

namespace wks {

struct Fraction {
    int32_t numerator = 0;
    int32_t denominator = 0;
};

// The search tries the denominators from 2 up to this one, exclusive.
constexpr int32_t kSearchEnd = 1000;

// For f from 0 below 1: of the fractions n/d with d from 2 below kSearchEnd and n the
// nearest units of 1/d in f (halves up), the one whose error |f - n/d|, computed in double,
// is smallest, the smaller denominator winning a tie; {0, 0} when none is closer than 0.
// It gives what trying every denominator in turn gives, while trying at most three.
Fraction ClosestFraction(double f);

} // namespace wks
