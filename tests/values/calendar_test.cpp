// The calendar fields at their edges, under every time and date code: which values have a
// date or a time at all, and what it is. (Every other value of every sheet is checked against
// its text by the agreement tests.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "agreement.h"
#include "calendar_check.h"
#include "value_sheets.h"

namespace wksvalues {

namespace {

// Codes up to and including this one are checked against a case's time, and higher ones against
// its date.
constexpr int32_t kLastTimeCode = 10;

// An invalid date must still carry zeros: the test compares year, month and day whether or not
// valid is set, so kNoDate also demands that the library leaves those fields cleared. Time works
// the same way.
struct Date {
    bool valid;
    int32_t year, month, day;
};
struct Time {
    bool valid;
    int32_t hour, minute, second;
};
constexpr Date kNoDate{false, 0, 0, 0};
constexpr Time kNoTime{false, 0, 0, 0};
constexpr Time kMidnight{true, 0, 0, 0};

struct CalendarCase {
    double value;
    Date date;
    Time time;
    const char* why;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// The order matters, because the test finds a cell's case by its position. The sheet's calendar
// has a leap day every fourth year, so a century is 36525 days: 36585 (29 February 2000) + 36525 =
// 73110, its 29 February 2100. Times are the fraction times 86400, rounded to whole seconds:
// 0.99999 gives 86399.136, so 23:59:59, while 0.999999 gives 86399.91, which rounds to 86400 and
// wraps to midnight without moving the date.
const CalendarCase kCases[] = {
    {0.0, kNoDate, kMidnight, "day 0"},
    {59.0, {true, 1900, 2, 28}, kMidnight, "the day before the sheet's 29 February 1900"},
    {60.0, kNoDate, kMidnight, "29 February 1900, which the Gregorian calendar has not"},
    {61.0, {true, 1900, 3, 1}, kMidnight, "the day after"},
    {36585.0, {true, 2000, 2, 29}, kMidnight, "29 February 2000, a leap day of both"},
    {73110.0, kNoDate, kMidnight, "29 February 2100, the sheet's leap day only"},
    {73111.0, {true, 2100, 3, 1}, kMidnight, "the day after it"},
    {109635.0, kNoDate, kMidnight, "29 February 2200"},
    {182685.0, {true, 2400, 2, 29}, kMidnight, "29 February 2400, divisible by 400"},
    {2958525.0, {true, 9999, 12, 31}, kMidnight, "the last day of a four-digit year"},
    {2958526.0, kNoDate, kMidnight, "1 January 10000"},
    {2147483647.75, kNoDate, {true, 18, 0, 0}, "the largest 32-bit whole part: a year in millions"},
    {2147483648.0, kNoDate, kNoTime, "a whole part beyond 32 bits: the general form"},
    {-0.25, kNoDate, kNoTime, "below zero: the '*' fill"},
    {-0.0, kNoDate, kMidnight, "negative zero is not below zero: day 0"},
    {kNaN, kNoDate, kNoTime, "NaN: the general form"},
    {kInfinity, kNoDate, kNoTime, "infinity: the general form"},
    {-kInfinity, kNoDate, kNoTime, "minus infinity: the '*' fill"},
    {0.999999, kNoDate, kMidnight, "0.09 s before midnight rounds to the next day's"},
    {36526.999999, {true, 2000, 1, 1}, kMidnight, "the date stays its whole part's"},
    {0.99999, kNoDate, {true, 23, 59, 59}, "0.86 s before midnight"},
    {0.0000057, kNoDate, kMidnight, "0.49 s rounds down"},
    {0.0000058, kNoDate, {true, 0, 0, 1}, "0.50 s rounds up"},
    {45000.5, {true, 2023, 3, 15}, {true, 12, 0, 0}, "noon"},
};

} // namespace

TEST(Calendar, EdgesUnderEveryTimeAndDateCode) {
    std::vector<double> values;
    for (const CalendarCase& c : kCases) values.push_back(c.value);
    const ValueSheet sheet = CalendarSheet(values);
    const LibrarySheet library = ReadWithLibrary(sheet.bytes);
    ASSERT_EQ(library.opened, WKS_OK);
    const size_t codes = CalendarStyles().size();
    // This must stop the test on a mismatch: with exactly values times codes cells, i / codes
    // stays below the number of cases, so the lookup below cannot run past kCases.
    ASSERT_EQ(library.cells.size(), values.size() * codes);
    for (size_t i = 0; i < library.cells.size(); ++i) {
        const wks_cell& cell = library.cells[i].cell;
        const int32_t code = library.cells[i].style.format_code;
        // The cells come value by value, each value once under every style. With 4 styles, cells 0
        // to 3 would belong to case 0 and cell 4 to case 1.
        const CalendarCase& c = kCases[i / codes];
        SCOPED_TRACE(testing::Message() << c.why << ", code " << code << ": \""
                                        << library.cells[i].text.value_or("(none)") << '"');
        if (code <= kLastTimeCode) {
            EXPECT_EQ(cell.calendar, WKS_CALENDAR_TIME);
            EXPECT_EQ(cell.calendar_valid, c.time.valid ? 1 : 0);
            EXPECT_EQ(cell.hour, c.time.hour);
            EXPECT_EQ(cell.minute, c.time.minute);
            EXPECT_EQ(cell.second, c.time.second);
            // A time code has to leave the date out even when the value has one, as 45000.5 does;
            // the date branch checks the hour likewise.
            EXPECT_EQ(cell.year, 0);
        } else {
            EXPECT_EQ(cell.calendar, WKS_CALENDAR_DATE);
            EXPECT_EQ(cell.calendar_valid, c.date.valid ? 1 : 0);
            EXPECT_EQ(cell.year, c.date.year);
            EXPECT_EQ(cell.month, c.date.month);
            EXPECT_EQ(cell.day, c.date.day);
            EXPECT_EQ(cell.hour, 0);
        }
        // And the same fields stand in the module's text.
        ExpectCalendarMatches(cell, code, library.cells[i].text);
    }
    // The sheet's texts are the module's.
    ExpectAgreement(sheet.bytes);
}

} // namespace wksvalues
