// The CSV and HTML outputs draw every position of the grid the cells span, so one cell far
// from the rest makes a large output of empty positions; this tells when.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sheet_session.h"

namespace wkscat {

// Cells stand at columns 1 to 256 and rows 1 to 65536; a grid beyond is not a sheet's, and
// is refused rather than drawn.
constexpr uint32_t kMaxGridColumns = 256;
constexpr uint32_t kMaxGridRows = 65536;
// A grid of at least this many positions, this many times as many as its cells, is worth a
// warning: its output is mostly separators or empty table cells.
constexpr uint64_t kSparseGridPositions = 1000000;
constexpr uint64_t kSparseGridFactor = 100;

class GridExtent {
  public:
    void add(const Element& element);

    // Set when the grid is beyond the largest sheet: the reason the sheet is refused.
    std::optional<std::string> refusal() const;
    // Set when the grid is far larger than its cells: the warning that names its size.
    std::optional<std::string> warning() const;

  private:
    uint64_t cells_ = 0;
    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
};

} // namespace wkscat
