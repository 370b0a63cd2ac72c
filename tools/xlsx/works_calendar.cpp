#include "works_calendar.h"

namespace wksxlsx {

namespace {

// Days from 1 January 1970 to year-month-day of the Gregorian calendar (H. Hinnant's
// days_from_civil).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// From 1 March 1900 on, xlsx day n is n days after 30 December 1899 (its 29 February 1900,
// day 60, is no day of the Gregorian calendar).
const int64_t kXlsxDayZero = DaysFromCivil(1899, 12, 30);

} // namespace

double XlsxDateValue(double worksValue, int32_t year, int32_t month, int32_t day) {
    const auto worksDay = static_cast<int64_t>(worksValue);
    if (worksDay <= kLastSharedDay) return worksValue;
    const int64_t xlsxDay = DaysFromCivil(year, month, day) - kXlsxDayZero;
    // Exact: both are whole numbers of the value's magnitude or below.
    return worksValue - static_cast<double>(worksDay - xlsxDay);
}

} // namespace wksxlsx
