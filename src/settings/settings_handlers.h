// Handlers of the settings records met before the first cell. Each takes the sheet whose
// current record is of its type and whole in the buffer; each consumes the record and
// returns 0 to go on, non-zero to refuse the file. A record shorter than the fields its
// handler reads (the record table says how long) is consumed and changes nothing.
#pragma once

#include <cstdint>

#include "sheet/sheet_context.h"

extern "C" {
int32_t ReadSheetExtent(WksSheet* context);
int32_t ReadDefaultColumnWidth(WksSheet* context);
int32_t ReadColumnWidthInChars(WksSheet* context);
int32_t CheckFileVersion(WksSheet* context);
int32_t ReadPageSetup(WksSheet* context);
int32_t ReadSheetFlags(WksSheet* context);
int32_t ReadRowHeight(WksSheet* context);
int32_t ReadDefaultRowHeight(WksSheet* context);
int32_t ReadColumnWidth(WksSheet* context);
int32_t ReadFontRecord(WksSheet* context);
int32_t ReadStyleRecord(WksSheet* context);
}
