#include "format/calendar_fields.h"

#include "format/date_time_forms.h"
#include "format/format_code.h"
#include "format/render_value.h"

namespace wks {

namespace {

constexpr int32_t kBaseYear = 1900;
// A year beyond this has no four-digit form, and no date type of the usual libraries holds it.
constexpr int32_t kLastYear = 9999;

CalendarKind KindOf(int32_t code) {
    if (IsTimeCode(code)) return CalendarKind::Time;
    return IsDateCode(code) ? CalendarKind::Date : CalendarKind::None;
}

// The sheet's calendar counts every fourth year as a leap year; the Gregorian one leaves out
// the century years not divisible by 400, so their 29 February is no day of it.
bool GregorianHas(int32_t year, int32_t month, int32_t day) {
    if (month == 0) return false; // day 0
    if (month == 2 && day == 29 && year % 100 == 0 && year % 400 != 0) return false;
    return year <= kLastYear;
}

} // namespace

CalendarFields SplitCalendarFields(int32_t formatCode, double value) {
    CalendarFields fields{KindOf(formatCode), false, 0, 0, 0, 0, 0, 0};
    if (fields.kind == CalendarKind::None || !RendersTimeDate(formatCode, value)) return fields;
    if (fields.kind == CalendarKind::Time) {
        const TimeOfDay time = SplitTimeOfDay(value);
        fields.hour = time.hours;
        fields.minute = time.minutes;
        fields.second = time.seconds;
        fields.valid = true;
        return fields;
    }
    const CalendarDate date = SplitDate(value);
    const int32_t year = kBaseYear + date.yearOffset;
    if (!GregorianHas(year, date.month, date.day)) return fields;
    fields.year = year;
    fields.month = date.month;
    fields.day = date.day;
    fields.valid = true;
    return fields;
}

} // namespace wks
