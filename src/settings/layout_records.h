// Handlers of the layout records met before the first cell. Each takes the sheet's settings
// part, whose current record is of its type and whole in the buffer; each consumes the
// record and returns 0 to go on, non-zero to refuse the file. A record shorter than the
// fields its handler reads (the record table says how long) is consumed and changes nothing.
#pragma once

#include <cstdint>

#include "settings/sheet_settings.h"

namespace wks {

int32_t ReadSheetExtent(SheetSettings* context);
int32_t ReadDefaultColumnWidth(SheetSettings* context);
int32_t ReadColumnWidthInChars(SheetSettings* context);
// Refuses a file older than the first version the reader accepts.
int32_t CheckFileVersion(SheetSettings* context);
int32_t ReadPageSetup(SheetSettings* context);
int32_t ReadSheetFlags(SheetSettings* context);
int32_t ReadRowHeight(SheetSettings* context);
int32_t ReadDefaultRowHeight(SheetSettings* context);
int32_t ReadColumnWidth(SheetSettings* context);

} // namespace wks
