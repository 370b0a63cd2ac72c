/*
 * Works out what the calendar fields of a cell must be and holds the cell and its text to that.
 * ExpectCalendarMatches picks time, date or neither from the format code, settles values that are
 * not rendered as either, and has ParseForm turn the text into the fields it shows. Times come
 * from the value's fraction through TimeOf, dates from its whole part through SheetDate, and
 * IsRealDate decides whether a date's cell carries its fields or zeros. ParseForm indexes its
 * table by the code, so the code's range has to be checked first.
 */
#include "calendar_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace wksvalues {

namespace {

constexpr int32_t kFirstTimeCode = 7;
constexpr int32_t kLastTimeCode = 10;
constexpr int32_t kLastDateCode = 22;
constexpr int32_t kBaseYear = 1900;
constexpr int32_t kLastFourDigitYear = 9999;
constexpr int32_t kLeapCycleDays = 4 * 365 + 1;
constexpr int32_t kSecondsPerDay = 24 * 60 * 60;
constexpr int32_t kNoon = 12;
// Two-digit years stand for 1900 to 2000; later years are written in full.
constexpr int32_t kLastShortYearOffset = 100;
// The whole part of a value shown as a date or a time is a 32-bit integer.
constexpr double kWholePartLimit = 2147483648.0;

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// The forms of codes 7 to 22 under the default locale, one letter a field:
//   h hour 1-12, H hour 00-23, M minutes 00-59, S seconds 00-59, A "AM" or "PM",
//   m month 1-12, N month name, d day 1-31, D day 01-31, y short year, Y full year;
// any other character stands for itself.
const char* const kForms[] = {
    "h:M A ", "h:M:S A ", "H:M ", "H:M:S ",                             // 7-10
    "m/D/y ", "N D, Y ",  "m/y ", "N Y ",   "m/D ", "N D ", "m ", "N ", // 11-18
    "d",      "D",        "y",    "Y",                                  // 19-22
};

// A field stays empty when the form does not show it, and the checks pass over empty fields. A
// month of 0 is different: it is a value that was read and gets compared.
struct Shown {
    std::optional<int32_t> month, day, year, hour12, hour24, minute, second;
    std::optional<bool> pm;
    std::optional<int32_t> shortYear; // the two digits of a short year
};

// Reads a run of digits at *at; exactly 0 takes a run of any length, otherwise that many are
// required. For 2, "05" gives 5, "5 " fails, and "123" gives 12 and leaves the 3 for the form's
// next character. *at moves only on success, while *value is overwritten either way.
bool Digits(const std::string& text, size_t* at, size_t exactly, int64_t* value) {
    size_t n = 0;
    *value = 0;
    while (*at + n < text.size() && text[*at + n] >= '0' && text[*at + n] <= '9' &&
           (exactly == 0 || n < exactly)) {
        *value = *value * 10 + (text[*at + n] - '0');
        // Checked at every digit, so the 64-bit value cannot overflow however long the run is, and
        // callers can narrow it to 32 bits.
        if (*value > INT32_MAX) return false;
        ++n;
    }
    if (n == 0 || (exactly != 0 && n != exactly)) return false;
    *at += n;
    return true;
}

// The fields the text shows when it is the code's form; none when it is no such text.
std::optional<Shown> ParseForm(int32_t code, const std::string& text) {
    Shown shown;
    size_t at = 0;
    int64_t v = 0;
    // Walks form and text side by side. The code must be 7 to 22, or the index leaves the table.
    for (const char* f = kForms[code - kFirstTimeCode]; *f != '\0'; ++f) {
        switch (*f) {
        case 'h':
            if (!Digits(text, &at, 0, &v)) return std::nullopt;
            shown.hour12 = static_cast<int32_t>(v);
            break;
        case 'H':
        case 'M':
        case 'S':
        case 'D':
            if (!Digits(text, &at, 2, &v)) return std::nullopt;
            (*f == 'H'   ? shown.hour24
             : *f == 'M' ? shown.minute
             : *f == 'S' ? shown.second
                         : shown.day) = static_cast<int32_t>(v);
            break;
        case 'm':
        case 'd':
        case 'Y':
            if (!Digits(text, &at, 0, &v)) return std::nullopt;
            (*f == 'm'   ? shown.month
             : *f == 'd' ? shown.day
                         : shown.year) = static_cast<int32_t>(v);
            break;
        case 'y': {
            const size_t start = at;
            if (!Digits(text, &at, 0, &v)) return std::nullopt;
            // The number of digits decides: "87" is a short year, "2001" a full one.
            if (at - start == 2) {
                shown.shortYear = static_cast<int32_t>(v);
            } else {
                shown.year = static_cast<int32_t>(v);
            }
            break;
        }
        case 'A':
            if (text.compare(at, 2, "AM") == 0 || text.compare(at, 2, "PM") == 0) {
                shown.pm = text[at] == 'P';
                at += 2;
            } else {
                return std::nullopt;
            }
            break;
        case 'N': {
            // Day 0 has no month: its name is the empty text.
            shown.month = 0;
            // No month name begins with another, so the first match is the right one. Without a
            // match at stays put and the month remains 0: for code 12, " 00, 1900 " reads as month
            // 0, day 0, year 1900.
            for (int32_t m = 1; m <= 12; ++m) {
                const size_t length = std::strlen(kMonthNames[m - 1]);
                if (text.compare(at, length, kMonthNames[m - 1]) == 0) {
                    shown.month = m;
                    at += length;
                    break;
                }
            }
            break;
        }
        default:
            if (at >= text.size() || text[at] != *f) return std::nullopt;
            ++at;
            break;
        }
    }
    // Text left over after the form is a mismatch too.
    if (at != text.size()) return std::nullopt;
    return shown;
}

struct Time {
    int32_t hour, minute, second;
};

// A time within half a second of midnight is the midnight the text shows.
Time TimeOf(double value) {
    const double fraction = value - std::floor(value);
    // Rounds to the nearest second: a fraction of 0.12345 is 10666.08 seconds, so 10666, which
    // splits into 2:57:46. Rounding can reach 86400, which the next line turns into 0 so that the
    // hour is never 24.
    int32_t seconds = static_cast<int32_t>(std::floor(fraction * kSecondsPerDay + 0.5));
    if (seconds == kSecondsPerDay) seconds = 0;
    return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

void ExpectDateShown(const Shown& shown, const DateFields& date, const std::string& text) {
    if (shown.month) {
        EXPECT_EQ(*shown.month, date.month) << "month in \"" << text << '"';
    }
    if (shown.day) {
        EXPECT_EQ(*shown.day, date.day) << "day in \"" << text << '"';
    }
    if (shown.year) {
        EXPECT_EQ(*shown.year, date.year) << "year in \"" << text << '"';
    }
    if (shown.shortYear) {
        const int32_t offset = date.year - kBaseYear;
        // The year 2000 has offset 100 and matches "00"; 2001 has offset 101 and fails if shown
        // with two digits. The limit is needed because the remainder alone would accept "01" for
        // it.
        EXPECT_TRUE(offset <= kLastShortYearOffset && offset % 100 == *shown.shortYear)
            << "short year in \"" << text << "\" for " << date.year;
    }
}

void ExpectTimeShown(const Shown& shown, const wks_cell& cell, const std::string& text) {
    if (shown.hour24) {
        EXPECT_EQ(*shown.hour24, cell.hour) << "hour in \"" << text << '"';
    }
    if (shown.hour12) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int32_t hour12 = cell.hour % kNoon == 0 ? kNoon : cell.hour % kNoon;
        EXPECT_EQ(*shown.hour12, hour12) << "hour in \"" << text << '"';
        // The forms with a 12-hour field also hold the AM or PM mark; the assertion guards the
        // dereference that follows.
        ASSERT_TRUE(shown.pm.has_value());
        EXPECT_EQ(*shown.pm, cell.hour >= kNoon) << "AM or PM in \"" << text << '"';
    }
    if (shown.minute) {
        EXPECT_EQ(*shown.minute, cell.minute) << "minutes in \"" << text << '"';
    }
    if (shown.second) {
        EXPECT_EQ(*shown.second, cell.second) << "seconds in \"" << text << '"';
    }
}

void ExpectFields(const wks_cell& cell, int32_t year, int32_t month, int32_t day, Time time) {
    EXPECT_EQ(cell.year, year);
    EXPECT_EQ(cell.month, month);
    EXPECT_EQ(cell.day, day);
    EXPECT_EQ(cell.hour, time.hour);
    EXPECT_EQ(cell.minute, time.minute);
    EXPECT_EQ(cell.second, time.second);
}

} // namespace

DateFields SheetDate(int32_t serial) {
    if (serial == 0) return {kBaseYear, 0, 0};
    // Subtracting 1 keeps a cycle's last day in its own cycle: serial 1461 gives cycle 0 and ends
    // as 31 December 1903, while 36526 gives cycle 25 and day 1, which is 1 January 2000.
    const int32_t cycles = (serial - 1) / kLeapCycleDays;
    int32_t day = serial - cycles * kLeapCycleDays; // 1 to 1461, from a leap year's 1 January
    int32_t year = kBaseYear + 4 * cycles;
    // Ends within the cycle's four years, as their lengths of 366 and three times 365 add up to
    // 1461.
    for (;;) {
        const int32_t length = year % 4 == 0 ? 366 : 365;
        if (day <= length) break;
        day -= length;
        ++year;
    }
    const int32_t february = year % 4 == 0 ? 29 : 28;
    const int32_t lengths[12] = {31, february, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Takes off whole months until the day fits: day 60 of 1900 less January's 31 leaves 29, which
    // fits February's 29 days.
    int32_t month = 1;
    while (day > lengths[month - 1]) day -= lengths[month++ - 1];
    return {year, month, day};
}

bool IsRealDate(const DateFields& date) {
    if (date.month == 0 || date.year > kLastFourDigitYear) return false;
    // The sheet's calendar differs from the Gregorian one only in having 29 February in every
    // century year, so that day is the one to test: it is refused in 1900 and 2100 and accepted in
    // 2000.
    const bool gregorianLeap = date.year % 4 == 0 && (date.year % 100 != 0 || date.year % 400 == 0);
    return !(date.month == 2 && date.day == 29 && !gregorianLeap);
}

void ExpectCalendarMatches(const wks_cell& cell, int32_t formatCode,
                           const std::optional<std::string>& text) {
    const bool numeric = cell.type == WKS_CELL_NUMBER || cell.type == WKS_CELL_FORMULA;
    const int32_t code = formatCode;
    const bool time = numeric && code >= kFirstTimeCode && code <= kLastTimeCode;
    const bool date = numeric && code > kLastTimeCode && code <= kLastDateCode;
    EXPECT_EQ(cell.calendar, time   ? WKS_CALENDAR_TIME
                             : date ? WKS_CALENDAR_DATE
                                    : WKS_CALENDAR_NONE);
    const double value = cell.value;
    // Below zero is the '*' fill; a whole part beyond 32 bits, NaN included, the general form.
    const bool rendered = (time || date) && value >= 0.0 && value < kWholePartLimit;
    // The calendar kind still follows the format code here; only validity and fields must be zero.
    if (!rendered) {
        EXPECT_EQ(cell.calendar_valid, 0);
        ExpectFields(cell, 0, 0, 0, {0, 0, 0});
        return;
    }
    ASSERT_TRUE(text.has_value()) << "a " << (time ? "time" : "date") << " has a text";
    const std::optional<Shown> shown = ParseForm(code, *text);
    ASSERT_TRUE(shown.has_value()) << "\"" << *text << "\" is no text of code " << code;
    if (time) {
        EXPECT_EQ(cell.calendar_valid, 1);
        ExpectFields(cell, 0, 0, 0, TimeOf(value));
        ExpectTimeShown(*shown, cell, *text);
        return;
    }
    // The cast drops the fraction, so 36526.75 is day 36526, and the limit checked above keeps it
    // within 32 bits. The text is held to the sheet's date even where the Gregorian calendar lacks
    // that day.
    const DateFields sheetDate = SheetDate(static_cast<int32_t>(value));
    ExpectDateShown(*shown, sheetDate, *text);
    if (IsRealDate(sheetDate)) {
        EXPECT_EQ(cell.calendar_valid, 1) << "\"" << *text << "\" is a date";
        // A date cell's time fields must be zero even when its value has a fraction.
        ExpectFields(cell, sheetDate.year, sheetDate.month, sheetDate.day, {0, 0, 0});
    } else {
        EXPECT_EQ(cell.calendar_valid, 0) << "\"" << *text << "\" is no Gregorian date";
        ExpectFields(cell, 0, 0, 0, {0, 0, 0});
    }
}

} // namespace wksvalues
