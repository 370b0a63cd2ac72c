// The calendar fields behind a time or date text: the formatter's own split of the value,
// for callers that want the date or the time rather than its text.
#pragma once

#include <cstdint>

namespace wks {

enum class CalendarKind : uint8_t {
    None, // the format code is neither a time nor a date
    Time, // codes 7 to 10
    Date, // codes 11 to 22
};

struct CalendarFields {
    CalendarKind kind;
    // false when there is no such value: the text is not a time or date form, or the
    // calendar has no such day, or the year is above 9999. The fields are then 0.
    bool valid;
    int32_t year, month, day;
    int32_t hour, minute, second;
};

// The fields of value under formatCode, from the same split the time and date forms print.
CalendarFields SplitCalendarFields(int32_t formatCode, double value);

} // namespace wks
