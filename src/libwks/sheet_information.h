// What the element stream delivers before the cells, kept as the sheet's information, and
// the end of the stream as a status.
#pragma once

#include "libwks/library_sheet.h"

namespace wks {

// Reads the sheet description, the column widths and the row heights into sheet->info, and
// the first cell into sheet->element (cellPending) or the end into sheet->ended. WKS_OK, or
// WKS_OUT_OF_MEMORY when the lists found no room.
wks_status ReadSheetInformation(wks_sheet* sheet);

// status, unless a read failed or an allocation was refused meanwhile: those come first,
// since what the reading then made of the file says nothing of it.
// Inline: every cell asks.
inline wks_status FailureOr(const wks_sheet* sheet, wks_status status) {
    if (sheet->source.failure != 0) return WKS_IO_ERROR;
    if (sheet->outOfMemory) return WKS_OUT_OF_MEMORY;
    return status;
}
// Why the element stream ended: a failed read, a refused allocation, data cut inside a
// record, or the end.
wks_status EndStatus(const wks_sheet* sheet);

} // namespace wks
