// The time and date forms, the day-serial calendar and the '*' fill of negative values.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "format/date_time_forms.h"
#include "format_cases.h"

using namespace wkstest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The calendar as a plain year-by-year walk, to hold the fast one against.
wks::CalendarDate ReferenceDate(int32_t n) {
    // The rows differ in February alone; row 1 is for years of 366 days.
    static const int32_t kLengths[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                            {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
    wks::CalendarDate d{0, 0, 0};
    // Day 0 comes before 1 January 1900 and is all zeros. Without this return it would pass the
    // first length test and come out as month 1, day 0.
    if (n == 0) return d;
    for (;;) {
        // Offset 0 is 1900. Each fourth year is leap with no exception for centuries, so 1900 and
        // 2100 both have 366 days, unlike in the Gregorian calendar.
        const int32_t length = d.yearOffset % 4 == 0 ? 366 : 365;
        // The serial counts from 1, so the comparison must include equality: 366 stays in offset 0
        // as 31 December, while 367 leaves 1 and moves to offset 1.
        if (n <= length) break;
        n -= length;
        ++d.yearOffset;
    }
    const int32_t* months = kLengths[d.yearOffset % 4 == 0 ? 1 : 0];
    // The loop subtracts the current month's length before stepping on. Serial 60 exceeds
    // January's 31, leaves 29, and stops in February because 29 does not exceed the leap row's 29.
    d.month = 1;
    while (n > months[d.month - 1]) n -= months[d.month++ - 1];
    d.day = n;
    return d;
}

// Checks the fields separately, so a failure shows which of year, month and day is off, with the
// serial in the trace.
void ExpectDate(int32_t serial, const wks::CalendarDate& expected) {
    SCOPED_TRACE("day serial " + std::to_string(serial));
    const wks::CalendarDate d = wks::SplitDate(serial);
    EXPECT_EQ(d.yearOffset, expected.yearOffset);
    EXPECT_EQ(d.month, expected.month);
    EXPECT_EQ(d.day, expected.day);
}

} // namespace

TEST(FormatTime, FourFormsWithRoundingToTheSecond) {
    TestLocale german;
    german.am = "vorm.";
    german.pm = "nachm.";
    // A null designator prints as empty, but the blank before it and the one after it stay, hence
    // the two blanks in the expected texts.
    TestLocale noDesignators;
    noDesignators.am = nullptr;
    noDesignators.pm = nullptr;
    ExpectRenders({
        {0.75, 7, 2, 32, "6:00 PM "},
        {0.75, 8, 2, 32, "6:00:00 PM "},
        {0.75, 9, 2, 32, "18:00 "},
        {0.75, 10, 2, 32, "18:00:00 "},
        {0, 7, 2, 32, "12:00 AM "},
        {-0.0, 7, 2, 32, "12:00 AM "},
        {0.5, 7, 2, 32, "12:00 PM "},
        {0.25, 7, 2, 32, "6:00 AM "},
        {0.25, 9, 2, 32, "06:00 "},
        {1.5, 7, 2, 32, "12:00 PM "}, // the day plays no part
        {36526.75, 7, 2, 32, "6:00 PM "},
        {47100 / 86400.0, 7, 2, 32, "1:05 PM "}, // 47099.99999... seconds in binary
        {43199 / 86400.0, 8, 2, 32, "11:59:59 AM "},
        {0.0000058, 8, 2, 32, "12:00:01 AM "},
        {0.0000057, 8, 2, 32, "12:00:00 AM "},
        // Its fraction times 86400.0 rounds to exactly 43200.5 in double arithmetic.
        {0.500005787037037, 8, 2, 32, "12:00:01 PM "},
        {0.99999, 8, 2, 32, "11:59:59 PM "},
        {0.99999, 10, 2, 32, "23:59:59 "},
        // Within half a second of the next day: midnight.
        {0.999999, 7, 2, 32, "12:00 AM "},
        {0.999999, 8, 2, 32, "12:00:00 AM "},
        {0.999999, 9, 2, 32, "00:00 "},
        {0.999999, 10, 2, 32, "00:00:00 "},
        {41.999999, 10, 2, 32, "00:00:00 "},
        {0.25, 7, 2, 32, "6:00 vorm. ", german},
        {0.75, 8, 2, 32, "6:00:00 nachm. ", german},
        {0.25, 7, 2, 32, "6:00  ", noDesignators},
        {0.75, 8, 2, 32, "6:00:00  ", noDesignators},
        // The decimal character is no part of a time.
        {0.75, 10, 2, 32, "18:00:00 ", EuropeanLocale()},
    });
}

// The month number is never padded, while the day is padded except under code 19. Short years have
// two digits up to offset 100 and four from 101: serial 36526 is offset 100 and prints 00, 36892
// is offset 101 and prints 2001. Codes 19 to 22 end without a blank. The time part is dropped, not
// rounded, so 36526.999999 stays on its day.
TEST(FormatDate, TwelveForms) {
    ExpectRenders({
        {35000, 11, 2, 32, "10/28/95 "},
        {35000, 12, 2, 32, "October 28, 1995 "},
        {35000, 13, 2, 32, "10/95 "},
        {35000, 14, 2, 32, "October 1995 "},
        {35000, 15, 2, 32, "10/28 "},
        {35000, 16, 2, 32, "October 28 "},
        {35000, 17, 2, 32, "10 "},
        {35000, 18, 2, 32, "October "},
        {35000, 19, 2, 32, "28"},
        {35000, 20, 2, 32, "28"},
        {35000, 21, 2, 32, "95"},
        {35000, 22, 2, 32, "1995"},
        // 1 January 2000 keeps two-digit years; 2001 on is written in full.
        {36526, 11, 2, 32, "1/01/00 "},
        {36526, 12, 2, 32, "January 01, 2000 "},
        {36526, 13, 2, 32, "1/00 "},
        {36526, 14, 2, 32, "January 2000 "},
        {36526, 21, 2, 32, "00"},
        {36526, 22, 2, 32, "2000"},
        {36526.999999, 11, 2, 32, "1/01/00 "}, // a time rounding to midnight keeps its date
        {36892, 11, 2, 32, "1/01/2001 "},
        {36892, 12, 2, 32, "January 01, 2001 "},
        {36892, 13, 2, 32, "1/2001 "},
        {36892, 21, 2, 32, "2001"},
        {36892, 22, 2, 32, "2001"},
        // 2100 is a leap year in this calendar, and its years print in full.
        {73051, 11, 2, 32, "1/01/2100 "},
        {73051, 21, 2, 32, "2100"},
        {73051, 22, 2, 32, "2100"},
        {73110, 12, 2, 32, "February 29, 2100 "},
        {73111, 14, 2, 32, "March 2100 "},
        {2147483647, 12, 2, 32, "October 16, 5881389 "},
        {2147483647.9, 21, 2, 32, "5881389"},
        // 1900's leap day, and day 1.
        {60, 12, 2, 32, "February 29, 1900 "},
        {61, 12, 2, 32, "March 01, 1900 "},
        {1, 19, 2, 32, "1"},
        {1, 20, 2, 32, "01"},
        {366, 11, 2, 32, "12/31/00 "},
        // Day 0: month 0, day 0, year 1900, and month 0 has no name.
        {0.4, 11, 2, 32, "0/00/00 "},
        {0.4, 12, 2, 32, " 00, 1900 "},
        {0.4, 17, 2, 32, "0 "},
        {0.4, 18, 2, 32, " "},
    });
}

TEST(FormatDate, MissingMonthNamesPrintEmpty) {
    // Indexed by month number, with entry 0 for the month of day 0. February and November are
    // null; serial 35000 + 31 is 28 November and reaches the second gap.
    const char* const someMissing[13] = {"",    "Jan", nullptr, "Mar", "Apr",   "May", "Jun",
                                         "Jul", "Aug", "Sep",   "Oct", nullptr, "Dec"};
    TestLocale partial;
    partial.months = someMissing;
    // A null table must act like a table whose names are all missing; the day, year and blanks
    // still print.
    TestLocale none;
    none.months = nullptr;
    ExpectRenders({
        {60, 12, 2, 32, " 29, 1900 ", partial},
        {35000, 14, 2, 32, "Oct 1995 ", partial},
        {35000 + 31, 18, 2, 32, " ", partial},
        {35000, 16, 2, 32, " 28 ", none},
        {35000, 18, 2, 32, " ", none},
    });
}

TEST(FormatDate, OverlongNamesAreCutToTheBuffer) {
    // The locale holds bare pointers into this string, so it has to outlive the Render calls.
    const std::string huge(2000, 'x');
    const char* months[13] = {""};
    for (int i = 1; i <= 12; ++i) months[i] = huge.c_str();
    TestLocale locale;
    locale.months = months;
    locale.am = huge.c_str();
    // These codes print a designator or a month name. The value 35000.25 is 6:00 in the morning of
    // 28 October, so setting the morning designator is enough.
    for (int32_t code : {7, 8, 12, 14, 16, 18}) {
        SCOPED_TRACE(code);
        const Rendered r = Render(locale, code, 2, 35000.25, 32);
        // The bound leaves the exact cut open, but the closing blank must survive it.
        EXPECT_GT(r.text.size(), 400u);
        EXPECT_EQ(r.text.back(), ' ');
    }
}

// The fixed dates sit on both sides of the leap day, the year end and the end of the first
// four-year cycle of 1461 days.
TEST(FormatDate, SplitDateMatchesTheYearByYearCalendar) {
    ExpectDate(0, {0, 0, 0});
    ExpectDate(1, {0, 1, 1});
    ExpectDate(59, {0, 2, 28});
    ExpectDate(60, {0, 2, 29});
    ExpectDate(366, {0, 12, 31});
    ExpectDate(367, {1, 1, 1});
    ExpectDate(1461, {3, 12, 31});
    ExpectDate(1462, {4, 1, 1});
    ExpectDate(36526, {100, 1, 1});
    ExpectDate(36892, {101, 1, 1});
    // Twelve four-year cycles and a week beyond, one serial at a time. ASSERT stops at the first
    // mismatch instead of reporting thousands.
    for (int32_t n = 1; n <= 4 * 1461 * 3 + 7; ++n) {
        const wks::CalendarDate expected = ReferenceDate(n);
        const wks::CalendarDate d = wks::SplitDate(n);
        ASSERT_TRUE(d.yearOffset == expected.yearOffset && d.month == expected.month &&
                    d.day == expected.day)
            << "day serial " << n;
    }
    // The last day of 2099 and the first of 2100, the seam after 1000 cycles, and the top of the
    // 32-bit range, where an addition inside the split could overflow.
    for (int32_t n : {73050, 73051, 1461000, 1461001, 2147483646, 2147483647}) {
        ExpectDate(n, ReferenceDate(n));
    }
}

// Widths 6, 10 and 127 give two asterisks per column, while 5, 128, 960 and -20 give a fixed ten.
// The sign alone decides: -0.25 fills although its whole part is 0.
TEST(FormatDateTime, NegativeValuesFillWithAsterisks) {
    for (int32_t code = 7; code <= 22; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Render({}, code, 2, -1, 10).text, std::string(20, '*'));
        EXPECT_EQ(Render({}, code, 2, -0.25, 6).text, std::string(12, '*'));
        EXPECT_EQ(Render({}, code, 2, -1, 127).text, std::string(254, '*'));
        EXPECT_EQ(Render({}, code, 2, -1, 5).text, std::string(10, '*'));
        EXPECT_EQ(Render({}, code, 2, -1, 128).text, std::string(10, '*'));
        EXPECT_EQ(Render({}, code, 2, -1, 960).text, std::string(10, '*'));
        EXPECT_EQ(Render({}, code, 2, -1, -20).text, std::string(10, '*'));
        // Neither of these values has a day number, yet they fill, so the sign check must come
        // before the general fallback.
        EXPECT_EQ(Render({}, code, 2, -kInf, 10).text, std::string(20, '*'));
        EXPECT_EQ(Render({}, code, 2, -1e300, 10).text, std::string(20, '*'));
        EXPECT_FALSE(Render({}, code, 2, -1, 10).red);
    }
}

// The whole part must fit 32 bits: 2147483647.9 is still a date, 2147483648.5 is not. A NaN with
// its sign bit set is not below zero, so it lands here and not in the fill. The general form
// brings the locale's decimal character with it.
TEST(FormatDateTime, ValuesWithoutADayNumberShowInTheGeneralForm) {
    ExpectRenders({
        {kNaN, 7, 2, 32, "nan "},
        {-kNaN, 12, 2, 32, "-nan "},
        {kInf, 11, 2, 32, "inf "},
        {3e9, 22, 2, 32, "3000000000 "},
        {2147483648.5, 10, 2, 32, "2147483648,5 ", EuropeanLocale()},
        {1e300, 14, 2, 32, "1.00E+300 "},
    });
}
