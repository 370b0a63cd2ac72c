// The columns of a frame made straight from the held cells, as NumPy arrays: numbers into a
// float64 array, dates into datetime64[ns] nanoseconds, true/false into bools, so that no
// Python object is made for a cell whose column is typed. Which cells a position holds is
// the grid's rule: the last cell delivered at a position stands.
#pragma once

#include <cstdint>
#include <vector>

#include <pybind11/pybind11.h>

#include "cell_store.h"
#include "codepage.h"

namespace wkspy {

// Where the cells stand among chosen rows and columns (1-based, each once): for each
// position the store index of the last cell there, or kNoCell.
class PositionIndex {
  public:
    static constexpr uint32_t kNoCell = UINT32_MAX;

    PositionIndex(const CellStore& store, const std::vector<uint32_t>& rows,
                  const std::vector<uint32_t>& columns);

    uint32_t at(size_t rowSlot, size_t columnSlot) const {
        return cells_[columnSlot * rowCount_ + rowSlot];
    }

  private:
    size_t rowCount_;
    std::vector<uint32_t> cells_;
};

// The objects that stand for what a typed value lacks, as the package hands them in:
// (the error values by wks_error_value, pandas.NaT, pandas.NA).
struct MissingValues {
    explicit MissingValues(const pybind11::tuple& markers);
    pybind11::tuple errorValues;
    pybind11::object notATime, notAvailable;
    pybind11::object notANumber;
};

// One entry for each column: ("float", float64 array), ("datetime", int64 array of
// nanoseconds, NaT as its minimum), ("bool", bool array), ("boolean", values, mask) or
// ("object", object array). values=false: every column of the texts, "" where none stands.
pybind11::list FrameColumns(const CellStore& store, const wkscat::CodePage& codePage,
                            const std::vector<uint32_t>& rows, const std::vector<uint32_t>& columns,
                            bool values, bool keepPadding, const pybind11::tuple& markers);

// The texts of the chosen rows and columns as lists of str, row by row, "" where none stands.
pybind11::list TextRows(const CellStore& store, const wkscat::CodePage& codePage,
                        const std::vector<uint32_t>& rows, const std::vector<uint32_t>& columns,
                        bool keepPadding);

} // namespace wkspy
