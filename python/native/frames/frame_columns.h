// The columns of a frame made in native code as NumPy arrays: numbers into one float64 block
// (the one pandas keeps, so it is not copied again), dates into datetime64[ns] nanoseconds,
// true/false into bools, so that no Python object is made for a cell whose column is typed.
// The positions come from a FrameGrid: the held cells of a whole sheet, or the values one
// reading gathered for the frame alone.
#pragma once

#include <cstdint>
#include <string_view>

#include <pybind11/pybind11.h>

#include "codepage.h"
#include "frames/value_class.h"

namespace wkspy {

// A position's value as the frame reads it.
struct PositionValue {
    ValueClass kind = ValueClass::Empty;
    double number = 0;           // Number, Truth
    uint32_t calendarFields = 0; // Date, Time: YYYYMMDD or HHMMSS when calendarValid
    bool calendarValid = false;
    uint32_t error = 0;    // Error: a wks_error_value
    std::string_view text; // the file's bytes of its text, where the grid holds one (of a
                           // Text always); null data where none
};

// The chosen rows and columns of a grid, by their 0-based slots among those chosen.
class FrameGrid {
  public:
    virtual ~FrameGrid() = default;
    virtual PositionValue at(size_t row, size_t column) const = 0;
    // The frame has made the column: what holds its values may go.
    virtual void release(size_t /*column*/) {}
};

// (the float block, rows x its columns in Fortran order, and one entry for each column:
// ("float", its column in the block), ("datetime", int64 nanoseconds, NaT as their least
// value), ("bool", bools), ("boolean", values, mask) or ("object", objects)). markers: (the
// error values by wks_error_value, pandas.NaT, pandas.NA).
pybind11::tuple FrameColumns(FrameGrid& grid, size_t rows, size_t columns,
                             const wkscat::CodePage& codePage, bool keepPadding,
                             const pybind11::tuple& markers);

// The same shape with every column of the grid's texts, "" where none stands.
pybind11::tuple TextColumns(FrameGrid& grid, size_t rows, size_t columns,
                            const wkscat::CodePage& codePage, bool keepPadding);

} // namespace wkspy
