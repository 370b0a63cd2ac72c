// The fraction forms (codes 24, 25), for a value whose whole part fits.
#pragma once

#include <cstdint>

#include "format/forms.h"

namespace wks {

// Codes 24 and 25: the style's decimals choose the denominator.
char* FractionForm(const FormInput& input, char* out);
// value as a whole number and a common fraction, the denominator chosen by fractionCode:
// 0 to 13 a fixed one (8 to 13 reduced), anything else the closest below 1000.
char* FormatFraction(char* buffer, double value, int32_t fractionCode);

} // namespace wks
