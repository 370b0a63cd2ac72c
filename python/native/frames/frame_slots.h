// What a frame needs of each position, gathered in one reading of the sheet without holding
// its cells: a value and its class, column by column (9 bytes a position, where a held cell
// takes some 40), the texts of text cells and those of the header row.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <pybind11/pybind11.h>

#include "cells/sheet_reading.h"
#include "cells/text_pool.h"
#include "codepage.h"
#include "frames/frame_columns.h"
#include "source/open_sheet.h"
#include "writers/grid_extent.h"

namespace wkspy {

class FrameSlots {
  public:
    // headerRow: the 1-based row whose texts name the columns, 0 for none.
    FrameSlots(const wks_sheet_info& info, uint32_t headerRow, wkscat::CodePage codePage);

    // Reads every cell of sheet; the caller lets the GIL go first.
    void read(OpenSheet& sheet);

    const wkscat::GridExtent& grid() const { return grid_; }
    const ForeignSigns& foreign() const { return foreign_; }
    const wks_sheet_info& info() const { return info_; }
    // The header row's texts at columns (1-based), "" where none stands.
    pybind11::list headerTexts(const std::vector<uint32_t>& columns) const;
    // FrameColumns of the chosen rows and columns (1-based), the columns' values let go as
    // they are made.
    pybind11::tuple frameColumns(const std::vector<uint32_t>& rows,
                                 const std::vector<uint32_t>& columns, bool keepPadding,
                                 const pybind11::tuple& markers);

  private:
    friend class SlotGrid;
    // A column's values by 0-based row, the class saying what each payload holds, in room
    // mapped for every row a sheet may have: the system gives a page only when it is first
    // written (so a column costs what its rows hold), none is copied as the column grows,
    // and all of it goes back to the system when the column is let go, which memory from
    // malloc need not.
    class Column {
      public:
        Column() = default;
        ~Column();
        Column(const Column&) = delete;
        Column& operator=(const Column&) = delete;

        // Throws std::bad_alloc when the system maps no room.
        void set(size_t row, ValueClass kind, double payload);
        bool holds(size_t row) const { return row < rows_; }
        ValueClass kind(size_t row) const { return static_cast<ValueClass>(classes_[row]); }
        double payload(size_t row) const { return payload_[row]; }
        void release();

      private:
        void* room_ = nullptr;
        double* payload_ = nullptr;
        uint8_t* classes_ = nullptr;
        size_t rows_ = 0; // one past the last row set
    };
    void add(const wks_cell& cell);

    wks_sheet_info info_;
    uint32_t headerRow_;
    wkscat::CodePage codePage_;
    wkscat::GridExtent grid_;
    ForeignSigns foreign_;
    std::unique_ptr<Column[]> columns_; // by 1-based column, wkscat::kMaxGridColumns + 1 of them
    std::vector<uint64_t> header_;      // the header row's texts by 1-based column
    TextPool texts_;
};

} // namespace wkspy
