// The held cells of a whole sheet as the grid of chosen rows and columns: for each position
// the last cell delivered there, as wkscat's CSV takes it.
#pragma once

#include <cstdint>
#include <vector>

#include <pybind11/pybind11.h>

#include "cells/cell_store.h"
#include "codepage.h"
#include "frames/frame_columns.h"

namespace wkspy {

class StoreGrid : public FrameGrid {
  public:
    static constexpr uint32_t kNoCell = UINT32_MAX;

    // rows and columns: 1-based, each once.
    StoreGrid(const CellStore& store, const std::vector<uint32_t>& rows,
              const std::vector<uint32_t>& columns);

    PositionValue at(size_t row, size_t column) const override;
    // The store index of the cell at the position, or kNoCell.
    uint32_t cellAt(size_t row, size_t column) const { return cells_[column * rowCount_ + row]; }

  private:
    const CellStore& store_;
    size_t rowCount_;
    std::vector<uint32_t> cells_;
};

// The texts of the chosen rows and columns as lists of str, row by row, "" where none stands.
pybind11::list TextRows(const CellStore& store, const wkscat::CodePage& codePage,
                        const std::vector<uint32_t>& rows, const std::vector<uint32_t>& columns,
                        bool keepPadding);

} // namespace wkspy
