// The time and date forms (codes 7 to 22), for a value from 0 whose whole part fits.
#pragma once

#include <cstdint>

#include "format/forms.h"

namespace wks {

// A time within half a second of the next day wraps to midnight.
struct TimeOfDay {
    int32_t hours; // 0 to 23
    int32_t minutes;
    int32_t seconds;
};
TimeOfDay SplitTimeOfDay(double value);

struct CalendarDate {
    int32_t yearOffset; // years since 1900
    int32_t month;      // 1 to 12, 0 for day 0
    int32_t day;        // 1 to 31, 0 for day 0
};
CalendarDate SplitDate(double value);

// Codes 7 to 22: the time or date of input.value by the pattern of input.code.
char* TimeDateForm(const FormInput& input, char* out);

} // namespace wks
