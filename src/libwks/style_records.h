// The sheet's read-only record of each style its cells name, to which every wks_cell points:
// made once when a cell first names the style, where copying the style into every cell cost
// some twenty fields a cell.
#pragma once

#include "libwks/library_sheet.h"
#include "settings/cell_style.h"

namespace wks {

// Sets the record of the cells without a style; at the sheet's making.
void SetUnstyledRecord(wks_sheet* sheet);

// The record of style, made now if no cell named it before; null when the allocator gave
// no room for it (the sheet is then marked out of memory).
const wks_style* MakeStyleRecord(wks_sheet* sheet, const CellStyle& style);

// The record of the cell's style (style null: of the cells without one); null when it had
// to be made and the allocator gave no room.
inline const wks_style* StyleRecordFor(wks_sheet* sheet, const CellStyle* style) {
    if (style == nullptr) return &sheet->unstyled;
    if (style->number < sheet->styleRecordCapacity) {
        if (const wks_style* record = sheet->styleRecords[style->number]) return record;
    }
    return MakeStyleRecord(sheet, *style);
}

// Returns every record to the sheet's allocator; at wks_close.
void ReleaseStyleRecords(wks_sheet* sheet);

} // namespace wks
