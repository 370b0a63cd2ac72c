// The datetime objects of the calendar fields libwks gives, made once for each value met:
// a sheet's dates and times repeat, and the objects are immutable.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <pybind11/pybind11.h>

namespace wkspy {

class CalendarObjects {
  public:
    CalendarObjects();

    // From the store's packed fields: a date YYYYMMDD, a time HHMMSS.
    pybind11::object date(uint32_t fields);
    pybind11::object time(uint32_t fields);
    // The date at midnight, as a datetime.datetime.
    pybind11::object midnight(uint32_t fields);

  private:
    std::unordered_map<uint32_t, pybind11::object> dates_, times_, midnights_;
};

// Days from 1970-01-01 to the date of packed fields (YYYYMMDD), in the proleptic Gregorian
// calendar the date's fields are in.
int64_t DaysSinceEpoch(uint32_t fields);

} // namespace wkspy
