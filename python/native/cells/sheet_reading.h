// A whole sheet read into native memory: its cells held compactly, and what is known of their
// grid and of whether the file is a Works sheet at all.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cells/cell_store.h"
#include "codepage.h"
#include "source/open_sheet.h"
#include "wks.h"
#include "writers/grid_extent.h"

namespace wkspy {

// What a file says of itself that another program's worksheet in the same record framing
// would not: a Works version record, and cells within the extent its sheet record declares.
struct ForeignSigns {
    bool hasVersionRecord = true;
    uint64_t cellsOutsideExtent = 0;

    // Only an extent the file declares can be left; the defaults are no declaration.
    void add(const wks_sheet_info& info, uint32_t column, uint32_t row) {
        if (info.has_extent_record != 0 && (column > info.column_count || row > info.row_count)) {
            ++cellsOutsideExtent;
        }
    }
};

struct WholeSheet {
    explicit WholeSheet(wkscat::CodePage page) : codePage(std::move(page)) {}

    wkscat::CodePage codePage;
    wks_sheet_info info{}; // its length tables' pointers cleared
    CellStore cells;
    wkscat::GridExtent grid;
    ForeignSigns foreign;
};

// Reads every cell of sheet; the caller lets the GIL go first. Throws as read_errors.h says.
std::unique_ptr<WholeSheet> ReadWholeSheet(OpenSheet& sheet, wkscat::CodePage codePage);

} // namespace wkspy
