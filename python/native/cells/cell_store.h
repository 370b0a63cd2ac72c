// A sheet's cells held compactly, as libwks gives them, for the Python objects and the frame
// columns made from them later: 32 bytes a cell, its text in a pool and its style in a table
// of the distinct styles. A Python object per cell (a tuple of a dozen fields, its strings
// and numbers) costs some 900 bytes, so a sheet is held this way and its cells made only
// when they are asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cells/text_pool.h"
#include "wks.h"

namespace wkspy {

// What a cell shares with every other cell of its look: the format and the style's values.
// Compared and hashed by its bytes, so it is cleared before it is filled.
struct StoredStyle {
    int32_t formatCode;
    uint32_t decimals;
    uint32_t textColour;
    uint32_t shadeColour;
    uint16_t alignFlags;
    uint8_t hasBorder;
    uint8_t hasFont;
    wks_border borders[4];
    wks_font font;
};

// Styles hashed and compared by their bytes, which StoredStyle's filling clears first.
struct StyleBytesHash {
    size_t operator()(const StoredStyle& style) const;
};
struct StyleBytesEqual {
    bool operator()(const StoredStyle& a, const StoredStyle& b) const;
};

struct StoredCell {
    double value;
    uint64_t text; // a TextPool reference, kNoText for none
    uint32_t column;
    uint32_t row;
    uint32_t style : 24; // StyleTable index
    uint32_t type : 3;   // a wks_cell_type
    uint32_t error : 2;  // a wks_error_value
    uint32_t calendar : 2;
    uint32_t calendarValid : 1;
    // With calendarValid: a date as YYYYMMDD, a time as HHMMSS.
    uint32_t calendarFields;
};
static_assert(sizeof(StoredCell) == 32, "a cell is held in 32 bytes");

class CellStore {
  public:
    CellStore();
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;

    // Throws std::bad_alloc when memory runs out, std::length_error past the styles a
    // table holds.
    void add(const wks_cell& cell);
    // Drops the cells and their texts, keeping the room of a first block of each and the
    // styles, for the next batch of a stream.
    void clear();

    size_t size() const { return size_; }
    const StoredCell& cell(size_t index) const {
        return blocks_[index / kCellsPerBlock][index % kCellsPerBlock];
    }
    const StoredStyle& style(const StoredCell& cell) const { return styles_[cell.style]; }
    size_t styleCount() const { return styles_.size(); }
    // The cell's text as libwks gave it (the file's code page), or false when it has none.
    bool text(const StoredCell& cell, std::string_view& out) const;

  private:
    // Cells are kept in blocks, so that a large sheet never needs one block of all of them,
    // nor copies them as it grows.
    static constexpr size_t kCellsPerBlock = size_t{1} << 15;
    // The style index has 24 bits.
    static constexpr size_t kMaxStyles = size_t{1} << 24;

    uint32_t styleOf(const wks_cell& cell);

    std::vector<std::unique_ptr<StoredCell[]>> blocks_;
    size_t size_ = 0;

    TextPool texts_;

    std::vector<StoredStyle> styles_;
    std::unordered_map<StoredStyle, uint32_t, StyleBytesHash, StyleBytesEqual> styleIndex_;
    // The styles met last, by a hash of a few of their fields: a sheet's cells take their
    // styles from a few, in turn (a column's format, a row's), and the full search for each
    // cell would cost more than all the rest of its keeping.
    static constexpr size_t kRecentStyles = 64;
    uint32_t recentStyles_[kRecentStyles];
};

} // namespace wkspy
