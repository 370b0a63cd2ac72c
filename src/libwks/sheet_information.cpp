/*
 * Reads everything that precedes the first cell when a sheet is opened, and stores it in the
 * sheet's info. Elements are pulled from the core one at a time: the description is copied, widths
 * and heights go into one shared array, and the first element of another kind is kept for the cell
 * stream. The row heights must be counted before the first element is read.
 */
#include "libwks/sheet_information.h"

#include <cstring>

#include "elements/read_element.h"
#include "libwks/library_font.h"
#include "settings/sheet_settings.h"

namespace wks {

namespace {

void TakeDescription(wks_sheet* sheet, const WksSheetInfo& element) {
    wks_sheet_info& info = sheet->info;
    info.row_count = element.rowCount;
    info.column_count = element.columnCount;
    info.default_column_width = element.defaultColumnWidth;
    info.default_row_height = element.defaultRowHeight;
    for (uint32_t i = 0; i < 4; ++i) info.margins[i] = element.margins[i];
    info.orientation = element.orientation;
    info.sheet_flag1 = element.sheetFlag1;
    info.sheet_flag2 = element.sheetFlag2;
    // The description's font block leaves its last two bytes unwritten: none is read.
    CopyFont(element.fontBlock, &info.default_font);
    info.has_version_record = sheet->context->versionRecordSeen ? 1 : 0;
    info.version = sheet->context->version;
    info.has_extent_record = sheet->context->extentRecordSeen ? 1 : 0;
}

// Columns the stream can deliver widths for, and the rows it has heights for, counted
// before the stream frees each entry as it delivers it.
uint32_t RowHeightCount(const WksSheet* context) {
    uint32_t count = 0;
    for (const RowHeightEntry* entry = context->rowHeights; entry != nullptr; entry = entry->next) {
        ++count;
    }
    return count;
}

} // namespace

wks_status ReadSheetInformation(wks_sheet* sheet) {
    WksSheet* context = sheet->context;
    const uint32_t rows = RowHeightCount(context);
    const size_t slots = static_cast<size_t>(kColumnTableSize) + rows;
    // One block serves both tables, and FreeLibrarySheet releases it. With 3 row heights it has
    // kColumnTableSize + 3 slots, the heights starting at slot kColumnTableSize however few widths
    // arrive.
    sheet->lengths =
        static_cast<wks_index_length*>(LibraryAllocate(sheet, slots * sizeof(wks_index_length)));
    if (sheet->lengths == nullptr) return WKS_OUT_OF_MEMORY;
    wks_index_length* columns = sheet->lengths;
    wks_index_length* heights = sheet->lengths + kColumnTableSize;
    wks_sheet_info& info = sheet->info;
    info.column_widths = columns;
    info.row_heights = heights;

    WksOutputElement& element = sheet->element;
    for (;;) {
        if (ReadElement(context, &element) != 0) {
            // The end is kept rather than returned: OpenInto turns a plain WKS_END into
            // WKS_EMPTY_SHEET, and wks_next_cell returns any end kept here.
            sheet->ended = EndStatus(sheet);
            return WKS_OK;
        }
        switch (element.kind) {
        case WKS_ELEMENT_SHEET_INFO: TakeDescription(sheet, element.sheet); break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            // The count doubles as the next free slot; it starts at 0 because NewLibrarySheet
            // zeroes the sheet.
            columns[info.column_width_count++] = {element.column.index, element.column.width};
            break;
        case WKS_ELEMENT_ROW_HEIGHT:
            heights[info.row_height_count++] = {element.row.index, element.row.height};
            break;
        // The cell stays in sheet->element, and cellPending makes ReadNextCell deliver it before
        // reading further.
        default: sheet->cellPending = true; return WKS_OK;
        }
    }
}

// Shared with ReadNextCell, so an end met at open and one met later get the same status.
wks_status EndStatus(const wks_sheet* sheet) {
    return FailureOr(sheet, sheet->context->dataCut ? WKS_CUT_STREAM : WKS_END);
}

} // namespace wks
