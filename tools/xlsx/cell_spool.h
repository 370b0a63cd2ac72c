// The cells between reading and writing. libxlsxwriter's constant-memory mode takes the rows
// in order, each whole before the next; whether the file delivers them so is known only once
// every cell is read. So the cells wait in a temporary file in delivery order: when they came
// row by row they are handed back from it one at a time, and otherwise gathered in memory and
// handed back sorted by row, so that memory stays bounded by the sheet's cells, never by its
// extent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cell_value.h"

namespace wksxlsx {

struct SpooledCell {
    uint32_t row;    // 0-based
    uint32_t column; // 0-based
    Put put;
    uint32_t style; // the cell's entry in the style table
    double number;
    std::string_view text; // UTF-8; handed back NUL-terminated, valid during the visit
};

class CellSpool {
  public:
    CellSpool() = default;
    CellSpool(const CellSpool&) = delete;
    CellSpool& operator=(const CellSpool&) = delete;
    ~CellSpool();

    // Makes the temporary file (in TMPDIR; TMP or TEMP on Windows). False, with errno, when
    // none could be made.
    bool open();
    // False, with errno, when the file could not take it.
    bool add(const SpooledCell& cell);

    uint64_t count() const { return count_; }
    // Whether every cell's row is at least the row of the cell before it.
    bool inRowOrder() const { return inRowOrder_; }

    // Visits every cell, in row order and within a row in delivery order. False, with errno,
    // when the file could not be read back. Throws std::bad_alloc when the gathered cells
    // find no room.
    bool replay(const std::function<void(const SpooledCell&)>& visit);

  private:
    bool replayInOrder(const std::function<void(const SpooledCell&)>& visit);
    bool replayGathered(const std::function<void(const SpooledCell&)>& visit);

    std::FILE* file_ = nullptr;
    uint64_t count_ = 0;
    uint64_t bytes_ = 0;
    uint32_t lastRow_ = 0;
    bool inRowOrder_ = true;
};

} // namespace wksxlsx
