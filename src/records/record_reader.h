// Presents the file one whole record at a time, from the cursor's one fixed buffer.
#pragma once

#include <cstdint>

#include "records/record_cursor.h"

namespace wks {

// 0 when the current record (header and whole body) lies in the buffer at recordPtr; 1 at
// the end of the data, which is final. A record too long for the buffer is passed over. Called
// again before ConsumeRecord it returns the same record.
int32_t NextRecord(RecordCursor* cursor);
// Moves past the current record.
int32_t ConsumeRecord(RecordCursor* cursor);
// Moves past the record at the cursor unread, whatever its length: 0, or 1 at the end of
// the data (the record was not complete).
int32_t SkipRecord(RecordCursor* cursor);
// Moves the unconsumed bytes to the front and reads behind them once; the bytes stored.
int32_t RefillBuffer(RecordCursor* cursor);

// Puts the cursor at its start: nothing buffered, no record, the data not ended.
void ResetRecordCursor(RecordCursor* cursor);

} // namespace wks
