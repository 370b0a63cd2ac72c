// The two floating-point conversions every numeric form is built from. They are correctly
// rounded, ignore the process's locale and give the same bytes on every target.
#pragma once

#include <cstdint>

namespace wks {

// value with precision digits after the point, as printf's "%.*f" writes it: a minus sign
// for every negative value (negative zero included), no point when precision is 0, and
// nan, -nan, inf, -inf for the non-finite values.
char* WriteFixed(char* p, char* limit, double value, uint32_t precision);

// value as printf's "%.*E" writes it, with an exponent of a sign and at least three digits
// (1.23E+005), and NAN, -NAN, INF, -INF for the non-finite values.
char* WriteScientific(char* p, char* limit, double value, uint32_t precision);

} // namespace wks
