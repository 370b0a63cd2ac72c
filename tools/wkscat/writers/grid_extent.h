// The grid the cells span, with its bounds: the CSV and HTML outputs, and the Python text grid
// and frame, draw every position from the first row and column to the last holding a cell, so
// one cell far from the rest makes a large grid of empty positions; this tells when.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wkscat {

// Cells stand at columns 1 to 256 and rows 1 to 65536; a grid beyond is not a sheet's, and
// is refused rather than drawn.
constexpr uint32_t kMaxGridColumns = 256;
constexpr uint32_t kMaxGridRows = 65536;
// A grid of at least this many positions, this many times as many as its cells, is worth a
// warning: it is mostly empty positions.
constexpr uint64_t kSparseGridPositions = 1000000;
constexpr uint64_t kSparseGridFactor = 100;

class GridExtent {
  public:
    // A cell at column and row (1-based); one at column or row 0 has no position to show.
    void add(uint32_t column, uint32_t row);
    // Takes in the cells of another extent, as if each had been added here.
    void join(const GridExtent& other) {
        cells_ += other.cells_;
        if (other.rows_ > rows_) rows_ = other.rows_;
        if (other.columns_ > columns_) columns_ = other.columns_;
    }

    uint32_t rows() const { return rows_; }
    uint32_t columns() const { return columns_; }
    // Set when the grid is beyond the largest sheet: the reason the sheet is refused.
    std::optional<std::string> refusal() const;
    // Set when the grid is far larger than its cells: what names its size, for a warning.
    std::optional<std::string> warning() const;

  private:
    uint64_t cells_ = 0;
    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
};

} // namespace wkscat
