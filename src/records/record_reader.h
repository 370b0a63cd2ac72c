// Presents the file one whole record at a time, from the cursor's one fixed buffer.
#pragma once

#include <cstdint>

#include "records/record_cursor.h"

namespace wks {

// What a read of the next record found.
enum class RecordRead : uint8_t {
    Current,   // the record (header and whole body) lies in the buffer at recordPtr
    EndOfData, // the data ended, which is final
};

// Makes the next record current. A record too long for the buffer is passed over. Called
// again before ConsumeRecord it gives the same record.
RecordRead NextRecord(RecordCursor* cursor);
// Moves past the current record.
void ConsumeRecord(RecordCursor* cursor);
// Moves past the record at the cursor unread, whatever its length: Current once it is
// passed, EndOfData when the data ended within it.
RecordRead SkipRecord(RecordCursor* cursor);
// Moves the unconsumed bytes to the front and reads behind them once; the bytes stored.
int32_t RefillBuffer(RecordCursor* cursor);

// Puts the cursor at its start: nothing buffered, no record, the data not ended.
void ResetRecordCursor(RecordCursor* cursor);

} // namespace wks
