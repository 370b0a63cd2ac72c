/*
 * Reads an input to its end in one pass and returns everything held in a WholeSheet. Opening and
 * reading run without the GIL, and each cell goes to the store, the grid's extent and the foreign
 * signs together. A failure throws, so no partly filled sheet is returned.
 */
#include "sheet_reading.h"

#include <new>

#include <pybind11/pybind11.h>

#include "open_sheet.h"
#include "read_errors.h"

namespace py = pybind11;

namespace wkspy {

std::unique_ptr<WholeSheet> ReadWholeSheet(std::unique_ptr<InputBytes> input,
                                           const std::optional<std::string>& locale,
                                           wkscat::CodePage codePage) {
    auto whole = std::make_unique<WholeSheet>(std::move(codePage));
    // Nothing below touches a Python object until the GIL is back.
    const py::gil_scoped_release released;
    try {
        OpenSheet sheet(std::move(input), locale);
        const wks_sheet_info& info = sheet.info();
        whole->info = info;
        whole->columnWidths.assign(info.column_widths,
                                   info.column_widths + info.column_width_count);
        whole->rowHeights.assign(info.row_heights, info.row_heights + info.row_height_count);
        // The copied info would otherwise still point into the sheet, which ends with the try
        // block.
        whole->info.column_widths = nullptr;
        whole->info.row_heights = nullptr;
        whole->foreign.hasVersionRecord = info.has_version_record != 0;
        wks_cell cell;
        while (sheet.next(cell)) {
            whole->cells.add(cell);
            whole->grid.add(cell.column, cell.row);
            whole->foreign.add(info, cell.column, cell.row);
        }
    } catch (const std::bad_alloc&) {
        throw OutOfMemory("out of memory");
    } catch (const std::length_error& e) {
        // Standard containers throw length_error when asked to grow past their greatest size, so
        // it too ends as a MemoryError in Python.
        throw OutOfMemory(e.what());
    }
    return whole;
}

} // namespace wkspy
