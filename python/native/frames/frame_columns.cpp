/*
 * Turns the positions of a FrameGrid into NumPy arrays, a column at a time. FrameColumns goes over
 * the grid twice: the first pass gathers the classes found in each column and counts the columns
 * of numbers, the second fills one float block of that width, makes the other columns as arrays of
 * their own, and releases each column in the grid once it is made. ColumnMaker chooses an array
 * type from the gathered classes and falls back to Python objects for a mix. TextColumns needs no
 * classes and decodes every column as text. Both make Python objects, so the caller must hold the
 * GIL.
 */
#include "frames/frame_columns.h"

#include <cmath>
#include <limits>
#include <vector>

#include <pybind11/numpy.h>

#include "cells/calendar_objects.h"
#include "cells/cell_objects.h"
#include "python_thread.h"

namespace py = pybind11;

namespace wkspy {

namespace {

// datetime64[ns] counts nanoseconds in an int64 whose least value is NaT: a date at midnight
// fits from 1677-09-22 to 2262-04-11.
constexpr int64_t kNanosecondsPerDay = int64_t{86400} * 1000000000;
// The division drops the part day: 9223372036854775807 / 86400000000000 gives 106751. Within
// 106751 days either side of the epoch the product neither overflows nor meets kNotATime.
constexpr int64_t kLastDay = std::numeric_limits<int64_t>::max() / kNanosecondsPerDay;
constexpr int64_t kNotATime = std::numeric_limits<int64_t>::min();

// One bit for each class lets a whole column be summed up in an unsigned, provided the enumerators
// stay below its width in bits.
constexpr unsigned Bit(ValueClass value) { return 1u << static_cast<unsigned>(value); }

// A date's nanoseconds at midnight, NaT where it has none or datetime64[ns] cannot hold it.
int64_t DateNanoseconds(const PositionValue& value) {
    if (!value.calendarValid) return kNotATime;
    const int64_t days = DaysSinceEpoch(value.calendarFields);
    // The range is tested before the multiplication, because signed overflow is undefined: day
    // 106752 becomes NaT here.
    if (days > kLastDay || days < -kLastDay) return kNotATime;
    return days * kNanosecondsPerDay;
}

// Sets an object array's slots, which NumPy starts at null.
class ObjectColumn {
  public:
    explicit ObjectColumn(size_t size)
        : array_(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(size)}),
          slots_(static_cast<PyObject**>(array_.mutable_data())) {}
    void set(size_t at, const py::object& value) {
        // The old pointer is null on a slot's first write, hence Py_XDECREF. It is dropped only
        // after the slot holds the new reference, since dropping a last reference can run Python
        // code that looks at the array.
        PyObject* old = slots_[at];
        slots_[at] = value.inc_ref().ptr();
        Py_XDECREF(old);
    }
    py::array& array() { return array_; }

  private:
    // array_ must stay declared before slots_: members are initialised in this order, and slots_
    // is taken from array_'s data.
    py::array array_;
    PyObject** slots_;
};

class ColumnMaker {
  public:
    ColumnMaker(FrameGrid& grid, size_t rows, const wkscat::CodePage& codePage, bool keepPadding,
                const py::tuple& markers)
        : grid_(grid), rows_(rows), codePage_(codePage), keepPadding_(keepPadding),
          errorValues_(markers[0]), notATime_(markers[1]), notAvailable_(markers[2]),
          notANumber_(py::float_(std::numeric_limits<double>::quiet_NaN())) {}

    // The classes a column holds, as Bits, and whether it has empty positions.
    unsigned classes(size_t column) const {
        unsigned classes = 0;
        for (size_t row = 0; row < rows_; ++row) classes |= Bit(grid_.at(row, column).kind);
        return classes;
    }
    // A column with nothing but empty positions, or with no rows at all, counts as numbers and
    // becomes a column of NaN. Number with Empty also passes; Number with Text does not.
    static bool Numbers(unsigned classes) {
        const unsigned filled = classes & ~Bit(ValueClass::Empty);
        return filled == 0 || filled == Bit(ValueClass::Number);
    }

    // out must have room for rows_ doubles. Every one is written, which the block relies on
    // because it is allocated without initial values.
    void numbers(size_t column, double* out) const {
        for (size_t row = 0; row < rows_; ++row) {
            const PositionValue value = grid_.at(row, column);
            out[row] = value.kind == ValueClass::Number ? value.number
                                                        : std::numeric_limits<double>::quiet_NaN();
        }
    }

    // Meant for columns that Numbers has refused; a column of numbers given here would become
    // Python objects. Empty positions do not keep dates or truth values from their typed arrays,
    // as both forms can mark a gap.
    py::tuple typed(size_t column, unsigned classes) {
        const unsigned filled = classes & ~Bit(ValueClass::Empty);
        if (filled == Bit(ValueClass::Date)) return dates(column);
        if (filled == Bit(ValueClass::Truth)) {
            return truths(column, (classes & Bit(ValueClass::Empty)) != 0);
        }
        // Times alone also end here, along with texts, errors and every mix of classes.
        return objects(column);
    }

    py::tuple texts(size_t column) {
        ObjectColumn out(rows_);
        const py::str empty("");
        for (size_t row = 0; row < rows_; ++row) {
            CheckSignals(row);
            const PositionValue value = grid_.at(row, column);
            // Null data, not zero length, marks a position without text. The class is not asked,
            // so a number for which the grid holds a text shows that text.
            if (value.text.data() != nullptr) {
                out.set(row, DecodedText(value.text, codePage_, keepPadding_));
            } else {
                out.set(row, empty);
            }
        }
        return py::make_tuple("object", std::move(out.array()));
    }

  private:
    py::tuple dates(size_t column) {
        py::array_t<int64_t> out(static_cast<py::ssize_t>(rows_));
        int64_t* slots = out.mutable_data();
        for (size_t row = 0; row < rows_; ++row) {
            const PositionValue value = grid_.at(row, column);
            slots[row] = value.kind == ValueClass::Date ? DateNanoseconds(value) : kNotATime;
        }
        return py::make_tuple("datetime", std::move(out));
    }

    // A NaN under the true/false form is no truth value: a gap, as an empty position.
    py::tuple truths(size_t column, bool gaps) {
        // gaps comes in true when the column has empty positions, and a NaN found on the way sets
        // it too. TRUE, empty, FALSE gives values true, false, false and mask false, true, false,
        // returned as "boolean"; without a gap the mask is dropped and the entry is "bool".
        py::array_t<bool> out(static_cast<py::ssize_t>(rows_));
        py::array_t<bool> mask(static_cast<py::ssize_t>(rows_));
        bool* values = out.mutable_data();
        bool* missing = mask.mutable_data();
        for (size_t row = 0; row < rows_; ++row) {
            const PositionValue value = grid_.at(row, column);
            const bool known = value.kind == ValueClass::Truth && !std::isnan(value.number);
            // NaN != 0 is true in C++, so without known a gap would be stored as true.
            values[row] = known && value.number != 0;
            missing[row] = !known;
            gaps = gaps || !known;
        }
        if (!gaps) return py::make_tuple("bool", std::move(out));
        return py::make_tuple("boolean", std::move(out), std::move(mask));
    }

    py::tuple objects(size_t column) {
        ObjectColumn out(rows_);
        for (size_t row = 0; row < rows_; ++row) {
            CheckSignals(row);
            out.set(row, typedValue(grid_.at(row, column)));
        }
        return py::make_tuple("object", std::move(out.array()));
    }

    // The value a mixed column holds for a position: what a column of its class alone would.
    py::object typedValue(const PositionValue& value) {
        switch (value.kind) {
        case ValueClass::Number: return py::float_(value.number);
        case ValueClass::Date:
            // The date goes to calendar_ as its fields, not through DateNanoseconds, so the limit
            // of 106751 days is not applied in a mixed column.
            return value.calendarValid ? calendar_.midnight(value.calendarFields) : notATime_;
        case ValueClass::Time:
            return value.calendarValid ? calendar_.time(value.calendarFields) : notATime_;
        case ValueClass::Truth:
            if (std::isnan(value.number)) return notAvailable_;
            return py::bool_(value.number != 0);
        case ValueClass::Text: return DecodedText(value.text, codePage_, keepPadding_);
        // The error number is the index into the package's error values; a number with no entry
        // there raises a Python exception.
        case ValueClass::Error: return errorValues_[py::int_(value.error)];
        case ValueClass::Empty: break;
        }
        return notANumber_;
    }

    // The grid and the code page are borrowed, so both must outlive the maker.
    FrameGrid& grid_;
    const size_t rows_;
    const wkscat::CodePage& codePage_;
    const bool keepPadding_;
    const py::object errorValues_;
    const py::object notATime_, notAvailable_, notANumber_;
    CalendarObjects calendar_;
};

// A rows x columns float64 array in Fortran order: each column's values lie together.
py::array_t<double> FloatBlock(size_t rows, size_t columns) {
    const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(rows),
                                         static_cast<py::ssize_t>(columns)};
    // Strides are in bytes. With 3 rows they are 8 and 24, so row 2 of column 1 lies at byte 2 * 8
    // + 1 * 24 = 40, the sixth double.
    const std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(sizeof(double)),
                                           static_cast<py::ssize_t>(sizeof(double) * rows)};
    return py::array_t<double>(shape, strides);
}

} // namespace

py::tuple FrameColumns(FrameGrid& grid, size_t rows, size_t columns,
                       const wkscat::CodePage& codePage, bool keepPadding,
                       const py::tuple& markers) {
    ColumnMaker maker(grid, rows, codePage, keepPadding, markers);
    std::vector<unsigned> classes(columns);
    size_t floats = 0;
    for (size_t column = 0; column < columns; ++column) {
        // The block's width must be known before it is allocated, so this pass reads all columns
        // before any is released.
        classes[column] = maker.classes(column);
        if (ColumnMaker::Numbers(classes[column])) ++floats;
    }
    py::array_t<double> block = FloatBlock(rows, floats);
    double* blockData = block.mutable_data();
    py::list entries;
    size_t inBlock = 0;
    for (size_t column = 0; column < columns; ++column) {
        CheckSignals(0);
        if (ColumnMaker::Numbers(classes[column])) {
            // Block columns are counted apart from frame columns. For number, text, number the
            // entries are ("float", 0), an object column and ("float", 1), and with 4 rows the
            // last one starts at double 4.
            maker.numbers(column, blockData + inBlock * rows);
            entries.append(py::make_tuple("float", inBlock++));
        } else {
            entries.append(maker.typed(column, classes[column]));
        }
        // The entry now has its own copy of the values. A grid that frees them here cannot give
        // the same column again, so a sheet column should be chosen only once.
        grid.release(column);
    }
    return py::make_tuple(std::move(block), std::move(entries));
}

py::tuple TextColumns(FrameGrid& grid, size_t rows, size_t columns,
                      const wkscat::CodePage& codePage, bool keepPadding) {
    // ColumnMaker's constructor reads three markers, so three must be there, but texts uses none
    // of them.
    const py::tuple noMarkers = py::make_tuple(py::none(), py::none(), py::none());
    ColumnMaker maker(grid, rows, codePage, keepPadding, noMarkers);
    py::list entries;
    for (size_t column = 0; column < columns; ++column) entries.append(maker.texts(column));
    // A block of no columns keeps the result in the shape FrameColumns returns.
    return py::make_tuple(FloatBlock(rows, 0), std::move(entries));
}

} // namespace wkspy
