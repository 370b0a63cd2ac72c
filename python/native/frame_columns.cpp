/*
 * Makes the columns of a data frame, or rows of texts, from stored cells. A PositionIndex first
 * maps each chosen row and column to a cell's index in the store. For values, ColumnMaker goes
 * over a column once to gather the classes of its cells and again to fill an array typed for them;
 * for texts, one pass decodes them. Each column is given as a tuple led by the name of its kind.
 * Python objects are made throughout, so the GIL must be held.
 */
#include "frame_columns.h"

#include <cmath>
#include <limits>

#include <pybind11/numpy.h>

#include "calendar_objects.h"
#include "cell_objects.h"

namespace py = pybind11;

namespace wkspy {

namespace {

// The format codes of the typed forms, as libwks gives them.
constexpr int32_t kTrueFalseCode = 6;

// datetime64[ns] counts nanoseconds in an int64 whose least value is NaT: a date at midnight
// fits from 1677-09-22 to 2262-04-11.
constexpr int64_t kNanosecondsPerDay = int64_t{86400} * 1000000000;
// The division rounds down to 106751 days, so a day count within this range, of either sign, can
// be multiplied back without overflow and never lands on NaT's value.
constexpr int64_t kLastDay = std::numeric_limits<int64_t>::max() / kNanosecondsPerDay;
constexpr int64_t kNotATime = std::numeric_limits<int64_t>::min();

// What a position holds, as the frame types it.
enum class ValueClass : uint8_t { Empty, Number, Date, Time, Truth, Text, Error };

// One bit a class, so that a column's classes can be gathered with |: Empty is 1, Number 2, Date
// 4.
constexpr unsigned Bit(ValueClass value) { return 1u << static_cast<unsigned>(value); }

// The calendar is looked at before the true/false form, and calendarValid not at all: a date that
// could not be worked out is still a Date, so it becomes a NaT in a date column instead of making
// the column a mixed one.
ValueClass ClassOf(const CellStore& store, const StoredCell& cell) {
    switch (cell.type) {
    case WKS_CELL_TEXT: return cell.text != kNoText ? ValueClass::Text : ValueClass::Empty;
    case WKS_CELL_ERROR: return ValueClass::Error;
    case WKS_CELL_NUMBER:
    case WKS_CELL_FORMULA:
        if (cell.calendar == WKS_CALENDAR_DATE) return ValueClass::Date;
        if (cell.calendar == WKS_CALENDAR_TIME) return ValueClass::Time;
        if (store.style(cell).formatCode == kTrueFalseCode) return ValueClass::Truth;
        return ValueClass::Number;
    default: return ValueClass::Empty;
    }
}

// A date's nanoseconds at midnight, NaT where it has none or datetime64[ns] cannot hold it.
int64_t DateNanoseconds(const StoredCell& cell) {
    if (cell.calendarValid == 0) return kNotATime;
    const int64_t days = DaysSinceEpoch(cell.calendarFields);
    // Tested before the multiplication, which would overflow for a day beyond the limit.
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
        PyObject* old = slots_[at];
        // The slot takes a reference of its own, and the old object is let go only after the new
        // one is in place, because letting go of an object can run Python code. Py_XDECREF accepts
        // the null of a slot not yet set.
        slots_[at] = value.inc_ref().ptr();
        Py_XDECREF(old);
    }
    py::array& array() { return array_; }

  private:
    // Declared before slots_, whose initialiser takes its pointer from this array: members are
    // built in the order of their declaration.
    py::array array_;
    PyObject** slots_;
};

// Makes one column at a time from positions in the index. It keeps references to the store, the
// code page, the index and the missing values, so all four must outlive it.
class ColumnMaker {
  public:
    ColumnMaker(const CellStore& store, const wkscat::CodePage& codePage,
                const PositionIndex& index, size_t rows, bool keepPadding,
                const MissingValues& missing)
        : store_(store), codePage_(codePage), index_(index), rows_(rows), keepPadding_(keepPadding),
          missing_(missing) {}

    // Chooses the array by the classes present, gaps left aside. Numbers with gaps gather 1 | 2 =
    // 3, and 3 without the Empty bit is Number alone, so they make a float column. Numbers with
    // one text gather a further bit and go to objects().
    py::tuple values(size_t column) {
        unsigned classes = 0;
        for (size_t row = 0; row < rows_; ++row) classes |= Bit(classAt(row, column));
        const unsigned filled = classes & ~Bit(ValueClass::Empty);
        const bool gaps = (classes & Bit(ValueClass::Empty)) != 0;
        // A column with no values at all is made here too, as floats that are all NaN.
        if (filled == 0 || filled == Bit(ValueClass::Number)) return numbers(column);
        if (filled == Bit(ValueClass::Date)) return dates(column);
        if (filled == Bit(ValueClass::Truth)) return truths(column, gaps);
        // Times alone, texts alone and errors alone end here as well as mixtures, having no typed
        // array of their own.
        return objects(column);
    }

    // Every position gets a string: one without a cell, or whose cell has no text, shares the one
    // empty string.
    py::tuple texts(size_t column) {
        ObjectColumn out(rows_);
        const py::str empty("");
        for (size_t row = 0; row < rows_; ++row) {
            const StoredCell* cell = cellAt(row, column);
            std::string_view bytes;
            if (cell != nullptr && store_.text(*cell, bytes)) {
                out.set(row, DecodedText(bytes, codePage_, keepPadding_));
            } else {
                out.set(row, empty);
            }
        }
        return py::make_tuple("object", std::move(out.array()));
    }

  private:
    const StoredCell* cellAt(size_t row, size_t column) const {
        const uint32_t at = index_.at(row, column);
        return at == PositionIndex::kNoCell ? nullptr : &store_.cell(at);
    }
    // A position without a cell and a cell without a value are both Empty, so the makers treat
    // them alike as gaps.
    ValueClass classAt(size_t row, size_t column) const {
        const StoredCell* cell = cellAt(row, column);
        return cell != nullptr ? ClassOf(store_, *cell) : ValueClass::Empty;
    }

    py::tuple numbers(size_t column) {
        py::array_t<double> out(static_cast<py::ssize_t>(rows_));
        double* slots = out.mutable_data();
        for (size_t row = 0; row < rows_; ++row) {
            const StoredCell* cell = cellAt(row, column);
            const bool number = cell != nullptr && ClassOf(store_, *cell) == ValueClass::Number;
            // The class is tested again because a gap may be a stored cell, whose value field must
            // not pass for a number.
            slots[row] = number ? cell->value : std::numeric_limits<double>::quiet_NaN();
        }
        return py::make_tuple("float", std::move(out));
    }

    py::tuple dates(size_t column) {
        py::array_t<int64_t> out(static_cast<py::ssize_t>(rows_));
        int64_t* slots = out.mutable_data();
        for (size_t row = 0; row < rows_; ++row) {
            const StoredCell* cell = cellAt(row, column);
            const bool date = cell != nullptr && ClassOf(store_, *cell) == ValueClass::Date;
            slots[row] = date ? DateNanoseconds(*cell) : kNotATime;
        }
        return py::make_tuple("datetime", std::move(out));
    }

    // A NaN under the true/false form is no truth value: a gap, as an empty position.
    py::tuple truths(size_t column, bool gaps) {
        // Values and gaps go to two arrays, as a bool has no spare value to mark a gap. Cells of
        // 1, NaN and none give the values true, false, false and the mask false, true, true.
        py::array_t<bool> out(static_cast<py::ssize_t>(rows_));
        py::array_t<bool> mask(static_cast<py::ssize_t>(rows_));
        bool* values = out.mutable_data();
        bool* missing = mask.mutable_data();
        for (size_t row = 0; row < rows_; ++row) {
            const StoredCell* cell = cellAt(row, column);
            const bool known = cell != nullptr && ClassOf(store_, *cell) == ValueClass::Truth &&
                               !std::isnan(cell->value);
            values[row] = known && cell->value != 0;
            missing[row] = !known;
            // values() sees a NaN cell as Truth and so passes no gap for it; it is found only
            // here, and turns the plain "bool" column into a masked one.
            gaps = gaps || !known;
        }
        if (!gaps) return py::make_tuple("bool", std::move(out));
        return py::make_tuple("boolean", std::move(out), std::move(mask));
    }

    py::tuple objects(size_t column) {
        ObjectColumn out(rows_);
        for (size_t row = 0; row < rows_; ++row) {
            const StoredCell* cell = cellAt(row, column);
            // An empty position holds NaN whatever the column's other values are, even among
            // dates, where a date that is not valid holds NaT.
            out.set(row, cell != nullptr ? typedValue(*cell) : missing_.notANumber);
        }
        return py::make_tuple("object", std::move(out.array()));
    }

    // The value a mixed column holds for a cell: what a column of its class alone would.
    py::object typedValue(const StoredCell& cell) {
        switch (ClassOf(store_, cell)) {
        case ValueClass::Number: return py::float_(cell.value);
        case ValueClass::Date:
            return cell.calendarValid != 0 ? calendar_.midnight(cell.calendarFields)
                                           : missing_.notATime;
        case ValueClass::Time:
            return cell.calendarValid != 0 ? calendar_.time(cell.calendarFields)
                                           : missing_.notATime;
        case ValueClass::Truth:
            if (std::isnan(cell.value)) return missing_.notAvailable;
            return py::bool_(cell.value != 0);
        case ValueClass::Text: {
            std::string_view bytes;
            // The result needs no check: ClassOf gives Text only to a cell that has a text
            // reference.
            store_.text(cell, bytes);
            return DecodedText(bytes, codePage_, keepPadding_);
        }
        // The two bits of error index the markers directly, so errorValues needs an entry for each
        // error value a cell can hold.
        case ValueClass::Error: return missing_.errorValues[cell.error];
        case ValueClass::Empty: break;
        }
        return missing_.notANumber;
    }

    const CellStore& store_;
    const wkscat::CodePage& codePage_;
    const PositionIndex& index_;
    const size_t rows_;
    const bool keepPadding_;
    const MissingValues& missing_;
    CalendarObjects calendar_;
};

} // namespace

// Turns the chosen row and column numbers into slots by reverse tables, then goes over the store
// once, so the cost is one step a cell however many positions are chosen.
PositionIndex::PositionIndex(const CellStore& store, const std::vector<uint32_t>& rows,
                             const std::vector<uint32_t>& columns)
    : rowCount_(rows.size()) {
    constexpr int32_t kNotChosen = -1;
    uint32_t lastRow = 0, lastColumn = 0;
    for (const uint32_t row : rows) lastRow = std::max(lastRow, row);
    for (const uint32_t column : columns) lastColumn = std::max(lastColumn, column);
    // Sized by the largest number chosen, not by the count. Rows 4 and 7 make a table of eight
    // entries, with 0 at 4, 1 at 7 and -1 elsewhere. The cast comes before the + 1, which could
    // wrap in 32 bits.
    std::vector<int32_t> rowSlots(static_cast<size_t>(lastRow) + 1, kNotChosen);
    std::vector<int32_t> columnSlots(static_cast<size_t>(lastColumn) + 1, kNotChosen);
    // The numbers chosen should be distinct, as a repeated one keeps only its last slot.
    for (size_t i = 0; i < rows.size(); ++i) rowSlots[rows[i]] = static_cast<int32_t>(i);
    for (size_t i = 0; i < columns.size(); ++i) columnSlots[columns[i]] = static_cast<int32_t>(i);
    cells_.assign(rows.size() * columns.size(), kNoCell);
    for (size_t i = 0; i < store.size(); ++i) {
        const StoredCell& cell = store.cell(i);
        // Must come before the lookups, since the tables end at the last row and column chosen.
        // With nothing chosen they have one entry each, not chosen, and no cell gets through.
        if (cell.row > lastRow || cell.column > lastColumn) continue;
        const int32_t row = rowSlots[cell.row], column = columnSlots[cell.column];
        if (row == kNotChosen || column == kNotChosen) continue;
        // Stored column by column, so that a column's positions lie together: with three rows, row
        // slot 1 of column slot 2 is at 2 * 3 + 1 = 7. Of two cells at one position, the later in
        // the store wins.
        cells_[static_cast<size_t>(column) * rowCount_ + static_cast<size_t>(row)] =
            static_cast<uint32_t>(i);
    }
}

// The markers come in a fixed order: the error values, then the marks for no time and for not
// available. The NaN is made once here and shared by the gaps of object columns.
MissingValues::MissingValues(const py::tuple& markers)
    : errorValues(markers[0]), notATime(markers[1]), notAvailable(markers[2]),
      notANumber(py::float_(std::numeric_limits<double>::quiet_NaN())) {}

py::list FrameColumns(const CellStore& store, const wkscat::CodePage& codePage,
                      const std::vector<uint32_t>& rows, const std::vector<uint32_t>& columns,
                      bool values, bool keepPadding, const py::tuple& markers) {
    const MissingValues missing(markers);
    const PositionIndex index(store, rows, columns);
    // Declared after missing and index, which it refers to, so that it is destroyed before them.
    ColumnMaker maker(store, codePage, index, rows.size(), keepPadding, missing);
    py::list made;
    for (size_t column = 0; column < columns.size(); ++column) {
        made.append(values ? maker.values(column) : maker.texts(column));
    }
    return made;
}

// Gives the same texts as FrameColumns without values, but as a list for each row, with an empty
// string where there is no text.
py::list TextRows(const CellStore& store, const wkscat::CodePage& codePage,
                  const std::vector<uint32_t>& rows, const std::vector<uint32_t>& columns,
                  bool keepPadding) {
    const PositionIndex index(store, rows, columns);
    const py::str empty("");
    py::list made;
    for (size_t row = 0; row < rows.size(); ++row) {
        // Made at its full length with unset items, so both branches below must fill theirs before
        // the list is handed on.
        py::list texts(columns.size());
        for (size_t column = 0; column < columns.size(); ++column) {
            const uint32_t at = index.at(row, column);
            std::string_view bytes;
            if (at != PositionIndex::kNoCell && store.text(store.cell(at), bytes)) {
                texts[column] = DecodedText(bytes, codePage, keepPadding);
            } else {
                texts[column] = empty;
            }
        }
        made.append(std::move(texts));
    }
    return made;
}

} // namespace wkspy
