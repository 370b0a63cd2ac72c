/*
 * Reads every cell of an open sheet in one pass into a new WholeSheet, feeding its store, its grid
 * and its foreign signs from the same loop.
 */
#include "cells/sheet_reading.h"

#include <new>
#include <stdexcept>

#include "source/read_errors.h"

namespace wkspy {

std::unique_ptr<WholeSheet> ReadWholeSheet(OpenSheet& sheet, wkscat::CodePage codePage) {
    try {
        // Owned here until the return, so a failure part way frees the cells read so far and the
        // caller gets no partial sheet.
        auto whole = std::make_unique<WholeSheet>(std::move(codePage));
        whole->info = sheet.info();
        whole->info.column_widths = nullptr;
        whole->info.row_heights = nullptr;
        whole->foreign.hasVersionRecord = whole->info.has_version_record != 0;
        wks_cell cell;
        while (sheet.next(cell)) {
            whole->cells.add(cell);
            whole->grid.add(cell.column, cell.row);
            whole->foreign.add(whole->info, cell.column, cell.row);
        }
        return whole;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory("out of memory");
    } catch (const std::length_error& e) {
        throw OutOfMemory(e.what());
    }
}

} // namespace wkspy
