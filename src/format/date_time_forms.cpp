// The time and date forms. Each is a pattern of fields and literal characters; the value is
// split into a time of day or a calendar date once, then the pattern is written out.
#include "format/date_time_forms.h"

#include "base/assert.h"
#include "format/format_code.h"
#include "format/text_writer.h"

namespace wks {

namespace {

constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kMinutesPerHour = 60;
constexpr int32_t kHoursPerDay = 24;
constexpr int32_t kSecondsPerDay = kSecondsPerMinute * kMinutesPerHour * kHoursPerDay;
constexpr int32_t kNoon = 12;

// Every fourth year offset, 1900 and 2100 included, is a leap year.
constexpr int32_t kLeapCycleYears = 4;
constexpr int32_t kLeapCycleDays = 366 + 3 * 365;
constexpr int32_t kYearDays[2] = {365, 366};
constexpr int32_t kMonthDays[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

constexpr int32_t kBaseYear = 1900;
// Short years keep two digits up to 2000; later years are written in full.
constexpr int32_t kLastShortYearOffset = 100;
constexpr int32_t kCentury = 100;

// Pattern fields; every other character is written as it stands.
enum Field : char {
    kHour12 = 'h',     // 1 to 12
    kHour24 = 'H',     // two digits
    kMinutes = 'M',    // two digits
    kSeconds = 'S',    // two digits
    kDesignator = 'A', // amText before noon, pmText from noon
    kMonth = 'm',      // no leading zero
    kMonthName = 'N',
    kDay = 'd',       // no leading zero
    kDay2 = 'D',      // two digits
    kShortYear = 'y', // two digits, or the full year after 2000
    kFullYear = 'Y',
};

enum class Split : uint8_t { kTime, kDate };

struct Pattern {
    Split split;
    const char* fields;
};

// Indexed from the first time code, in code order.
constexpr Pattern kPatterns[] = {
    {Split::kTime, "h:M A "},   // 7
    {Split::kTime, "h:M:S A "}, // 8
    {Split::kTime, "H:M "},     // 9
    {Split::kTime, "H:M:S "},   // 10
    {Split::kDate, "m/D/y "},   // 11
    {Split::kDate, "N D, Y "},  // 12
    {Split::kDate, "m/y "},     // 13
    {Split::kDate, "N Y "},     // 14
    {Split::kDate, "m/D "},     // 15
    {Split::kDate, "N D "},     // 16
    {Split::kDate, "m "},       // 17
    {Split::kDate, "N "},       // 18
    {Split::kDate, "d"},        // 19
    {Split::kDate, "D"},        // 20
    {Split::kDate, "y"},        // 21
    {Split::kDate, "Y"},        // 22
};

// Room kept after a designator or month name for the rest of the longest pattern.
constexpr uint32_t kPatternReserve = 32;

const char* MonthName(const FormatLocale& locale, int32_t month) {
    return locale.monthNames != nullptr ? locale.monthNames[month] : nullptr;
}

static_assert(sizeof(kPatterns) / sizeof(kPatterns[0]) == kLastDateCode - kFirstTimeCode + 1,
              "a pattern for every time and date code");

} // namespace

TimeOfDay SplitTimeOfDay(double value) {
    const auto whole = static_cast<int32_t>(value);
    int32_t t = static_cast<int32_t>((value - whole) * kSecondsPerDay + 0.5);
    if (t == kSecondsPerDay) t = 0;
    TimeOfDay time;
    time.seconds = t % kSecondsPerMinute;
    t /= kSecondsPerMinute;
    time.minutes = t % kMinutesPerHour;
    time.hours = t / kMinutesPerHour;
    return time;
}

CalendarDate SplitDate(double value) {
    CalendarDate date{0, 0, 0};
    int32_t n = static_cast<int32_t>(value);
    if (n == 0) return date;
    // Whole four-year cycles first: a serial near 2^31 would otherwise take millions of
    // steps. The cycle starts with its leap year, so this leaves the year loop's result.
    const int32_t cycles = (n - 1) / kLeapCycleDays;
    n -= cycles * kLeapCycleDays;
    date.yearOffset = cycles * kLeapCycleYears;
    int32_t leap = 1;
    while (n > kYearDays[leap]) {
        n -= kYearDays[leap];
        ++date.yearOffset;
        leap = date.yearOffset % kLeapCycleYears == 0 ? 1 : 0;
    }
    const int32_t* lengths = kMonthDays[leap];
    date.month = 1;
    while (n > lengths[date.month]) n -= lengths[date.month++];
    date.day = n;
    return date;
}

char* TimeDateForm(const FormInput& input, char* out) {
    WKS_ASSERT(input.code >= kFirstTimeCode && input.code <= kLastDateCode);
    WKS_ASSERT(input.value >= 0.0 && WholePartFits(input.value));
    const Pattern& pattern = kPatterns[input.code - kFirstTimeCode];
    const FormatLocale& locale = input.locale;
    const char* textLimit = out + kFormatBufferSize - kPatternReserve;
    TimeOfDay time{0, 0, 0};
    CalendarDate date{0, 0, 0};
    if (pattern.split == Split::kTime) {
        time = SplitTimeOfDay(input.value);
    } else {
        date = SplitDate(input.value);
    }
    const int32_t year = kBaseYear + date.yearOffset;

    char* p = out;
    for (const char* field = pattern.fields; *field != '\0'; ++field) {
        switch (*field) {
        case kHour12: {
            const int32_t hour = time.hours % kNoon;
            p = WriteUnsigned(p, static_cast<uint32_t>(hour == 0 ? kNoon : hour));
            break;
        }
        case kHour24: p = WriteTwoDigits(p, static_cast<uint32_t>(time.hours)); break;
        case kMinutes: p = WriteTwoDigits(p, static_cast<uint32_t>(time.minutes)); break;
        case kSeconds: p = WriteTwoDigits(p, static_cast<uint32_t>(time.seconds)); break;
        case kDesignator:
            p = WriteText(p, time.hours < kNoon ? locale.amText : locale.pmText, textLimit);
            break;
        case kMonth: p = WriteUnsigned(p, static_cast<uint32_t>(date.month)); break;
        case kMonthName: p = WriteText(p, MonthName(locale, date.month), textLimit); break;
        case kDay: p = WriteUnsigned(p, static_cast<uint32_t>(date.day)); break;
        case kDay2: p = WriteTwoDigits(p, static_cast<uint32_t>(date.day)); break;
        case kShortYear:
            p = date.yearOffset <= kLastShortYearOffset
                    ? WriteTwoDigits(p, static_cast<uint32_t>(date.yearOffset % kCentury))
                    : WriteUnsigned(p, static_cast<uint32_t>(year));
            break;
        case kFullYear: p = WriteUnsigned(p, static_cast<uint32_t>(year)); break;
        default: *p++ = *field; break;
        }
    }
    return p;
}

} // namespace wks
