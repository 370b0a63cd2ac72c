#include "records/record_reader.h"

#include <cstring>

#include "records/record_poison.h"

namespace wks {

namespace {

// cut: the data ended inside a record or its header, not between two records.
RecordRead EndOfData(RecordCursor* cursor, bool cut) {
    cursor->dataCut = cut;
    cursor->recordType = kEndOfFileType;
    cursor->recordLength = 0;
    cursor->bufferedBytes = 0;
    cursor->recordPtr = cursor->buffer;
    // Reading on would resume inside whatever record was dropped and deliver its bytes as
    // records of their own, so the end is final.
    cursor->dataEnded = true;
    return RecordRead::EndOfData;
}

bool RecordComplete(const RecordCursor* cursor) {
    return static_cast<uint32_t>(cursor->bufferedBytes) >= cursor->recordLength + kRecordHeaderSize;
}

bool FitsBuffer(const RecordCursor* cursor) {
    return cursor->recordLength + kRecordHeaderSize <= kRecordBufferSize;
}

// A record too long for the buffer is read past by the length in its header, so the reader
// stays on the records' boundaries and the records behind it still come. false when the
// stream ends within it.
bool PassOverRecord(RecordCursor* cursor) {
    uint32_t left =
        cursor->recordLength + kRecordHeaderSize - static_cast<uint32_t>(cursor->bufferedBytes);
    for (;;) {
        cursor->bufferedBytes = 0;
        const uint32_t stored = static_cast<uint32_t>(RefillBuffer(cursor));
        if (stored == 0) return false;
        if (stored >= left) {
            cursor->recordPtr += left;
            cursor->bufferedBytes -= static_cast<int32_t>(left);
            return true;
        }
        left -= stored;
    }
}

} // namespace

void ResetRecordCursor(RecordCursor* cursor) {
    cursor->recordType = 0;
    cursor->recordLength = 0;
    cursor->bufferedBytes = 0;
    cursor->recordPtr = cursor->buffer;
    cursor->dataEnded = false;
    cursor->dataCut = false;
}

int32_t RefillBuffer(RecordCursor* cursor) {
    UnpoisonRecordBuffer(cursor);
    if (cursor->bufferedBytes != 0) {
        std::memmove(cursor->buffer, cursor->recordPtr, static_cast<size_t>(cursor->bufferedBytes));
    }
    cursor->recordPtr = cursor->buffer;
    const uint32_t room = kRecordBufferSize - static_cast<uint32_t>(cursor->bufferedBytes);
    int32_t stored =
        cursor->stream->Read(cursor->stream, cursor->buffer + cursor->bufferedBytes, room);
    // A stream that claims more than it was asked for is as broken as one that fails.
    if (stored < 0 || static_cast<uint32_t>(stored) > room) stored = 0;
    cursor->bufferedBytes += stored;
    return stored;
}

namespace {

// Reads once for a header of which fewer than its 4 bytes are buffered; false when they
// still are not.
bool RefillForHeader(RecordCursor* cursor) {
    return RefillBuffer(cursor) != 0 &&
           cursor->bufferedBytes >= static_cast<int32_t>(kRecordHeaderSize);
}

// Loads the header at the cursor, reading once when fewer than its 4 bytes are buffered;
// false when the data end first. Inline, the refill apart: every record passes here, and
// its call cost as much as the four bytes it reads.
inline bool LoadHeader(RecordCursor* cursor) {
    if (cursor->bufferedBytes < static_cast<int32_t>(kRecordHeaderSize) &&
        !RefillForHeader(cursor)) {
        return false;
    }
    const uint8_t* header = cursor->recordPtr;
    cursor->recordType = static_cast<uint32_t>(header[0] | header[1] << 8);
    cursor->recordLength = static_cast<uint32_t>(header[2] | header[3] << 8);
    return true;
}

// Reads once more when the loaded record, which fits the buffer, is not all buffered yet;
// false when it still is not.
bool CompleteRecord(RecordCursor* cursor) {
    return RecordComplete(cursor) || (RefillBuffer(cursor) != 0 && RecordComplete(cursor));
}

} // namespace

RecordRead NextRecord(RecordCursor* cursor) {
    if (cursor->dataEnded) return RecordRead::EndOfData;
    UnpoisonRecordBuffer(cursor);
    for (;;) {
        if (!LoadHeader(cursor)) return EndOfData(cursor, cursor->bufferedBytes != 0);
        if (FitsBuffer(cursor)) break;
        // An end-of-file record ends the data whatever its length.
        if (cursor->recordType == kEndOfFileType) return EndOfData(cursor, false);
        if (!PassOverRecord(cursor)) return EndOfData(cursor, true);
    }
    if (!CompleteRecord(cursor)) return EndOfData(cursor, true);
    PoisonBeyondRecord(cursor);
    return RecordRead::Current;
}

RecordRead SkipRecord(RecordCursor* cursor) {
    if (cursor->dataEnded) return RecordRead::EndOfData;
    UnpoisonRecordBuffer(cursor);
    if (!LoadHeader(cursor)) return EndOfData(cursor, cursor->bufferedBytes != 0);
    if (!FitsBuffer(cursor)) {
        return PassOverRecord(cursor) ? RecordRead::Current : EndOfData(cursor, true);
    }
    if (!CompleteRecord(cursor)) return EndOfData(cursor, true);
    ConsumeRecord(cursor);
    return RecordRead::Current;
}

void ConsumeRecord(RecordCursor* cursor) {
    const uint32_t size = cursor->recordLength + kRecordHeaderSize;
    cursor->bufferedBytes -= static_cast<int32_t>(size);
    cursor->recordPtr += size;
}

} // namespace wks
