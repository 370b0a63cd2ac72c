// The calendar fields of a typed cell against the text the module gave the same cell: the
// text is parsed by its form and every field it shows must be the cell's, and whether there
// is a date at all comes from a calendar of the test's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wks.h"

namespace wksvalues {

struct DateFields {
    int32_t year, month, day; // month and day 0 for day 0
};

// The sheet's calendar, counted here apart from the reader: serial 1 is 1 January 1900 and
// every fourth year from 1900 on is a leap year (1900 and 2100 included), so serial 60 is a
// 29 February 1900 that the Gregorian calendar has not.
DateFields SheetDate(int32_t serial);

// Whether the Gregorian calendar has the day and its year has four digits at most.
bool IsRealDate(const DateFields& date);

// Checks the cell's calendar kind, validity and fields against its style's format code, its
// value and
// its text (the module's, under the default locale).
void ExpectCalendarMatches(const wks_cell& cell, int32_t formatCode,
                           const std::optional<std::string>& text);

} // namespace wksvalues
