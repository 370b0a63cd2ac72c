/*
 * Unpacks calendar values held as decimal digits in one integer, so 20240229 gives 2024, 2 and 29,
 * and builds datetime objects from them. Dates, times and midnights each have their own map from
 * packed value to object, filled on first request. The day count at the end is plain arithmetic
 * and touches neither Python nor the maps.
 */
#include "cells/calendar_objects.h"

#include <datetime.h>

namespace py = pybind11;

namespace wkspy {

namespace {

// The three fields of YYYYMMDD or HHMMSS.
int First(uint32_t fields) { return static_cast<int>(fields / 10000); }
int Second(uint32_t fields) { return static_cast<int>(fields / 100 % 100); }
int Third(uint32_t fields) { return static_cast<int>(fields % 100); }

py::object Made(PyObject* made) {
    if (made == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

template <typename Make>
py::object Cached(std::unordered_map<uint32_t, py::object>& cache, uint32_t fields, Make make) {
    auto found = cache.find(fields);
    // Made runs before emplace stores anything, so a value that datetime rejects raises and leaves
    // no entry behind.
    if (found == cache.end()) found = cache.emplace(fields, Made(make())).first;
    return found->second;
}

} // namespace

CalendarObjects::CalendarObjects() {
    // The datetime macros below call through this pointer, so it must be set before the first of
    // them runs.
    if (PyDateTimeAPI == nullptr) {
        PyDateTime_IMPORT;
        if (PyDateTimeAPI == nullptr) throw py::error_already_set();
    }
}

py::object CalendarObjects::date(uint32_t fields) {
    return Cached(dates_, fields, [fields] {
        return PyDate_FromDate(First(fields), Second(fields), Third(fields));
    });
}

py::object CalendarObjects::time(uint32_t fields) {
    return Cached(times_, fields, [fields] {
        return PyTime_FromTime(First(fields), Second(fields), Third(fields), 0);
    });
}

py::object CalendarObjects::midnight(uint32_t fields) {
    return Cached(midnights_, fields, [fields] {
        return PyDateTime_FromDateAndTime(First(fields), Second(fields), Third(fields), 0, 0, 0, 0);
    });
}

int64_t DaysSinceEpoch(uint32_t fields) {
    // Howard Hinnant's days_from_civil: March-based years put the leap day last.
    int64_t year = First(fields);
    const int64_t month = Second(fields);
    const int64_t day = Third(fields);
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1970-01-01 falls in March-based year 1969: era 4, year 369, day 306, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace wkspy
