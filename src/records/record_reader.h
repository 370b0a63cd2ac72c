// Presents the file one whole record at a time, from one fixed buffer in the sheet.
#pragma once

#include <cstdint>

#include "sheet/sheet_context.h"

namespace wks {

// 0 when the current record (header and whole body) lies in the buffer at recordPtr; 1 at
// the end of the data, which is final. Called again before ConsumeRecord it returns the
// same record.
int32_t NextRecord(SheetContext* context);
// Moves past the current record.
int32_t ConsumeRecord(SheetContext* context);
// Moves the unconsumed bytes to the front and reads behind them once; the bytes stored.
int32_t RefillBuffer(SheetContext* context);

// Puts the cursor at its start: nothing buffered, no record, the data not ended.
void ResetRecordCursor(SheetContext* context);

} // namespace wks
