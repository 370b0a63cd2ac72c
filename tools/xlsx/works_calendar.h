// Works' day numbers in the xlsx 1900 date system. Both count 1900 as a leap year, so their
// day numbers agree up to 28 February 2100; Works counts every century year as a leap year,
// xlsx only those the Gregorian calendar has, so from 1 March 2100 on Works' numbers run
// ahead, a day more at each century year the Gregorian calendar does not count.
#pragma once

#include <cstdint>

namespace wksxlsx {

// Works' 28 February 2100, the last day both calendars number alike.
constexpr int64_t kLastSharedDay = 73109;

// The xlsx value that shows the date year-month-day (the calendar fields libwks split the
// Works value into) with the value's time of day: the value itself up to kLastSharedDay,
// moved back by the days Works counts more after it.
double XlsxDateValue(double worksValue, int32_t year, int32_t month, int32_t day);

} // namespace wksxlsx
