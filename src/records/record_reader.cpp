#include "records/record_reader.h"

#include <cstring>

#include "records/record_poison.h"

namespace wks {

namespace {

int32_t EndOfData(SheetContext* context) {
    context->recordType = kEndOfFileType;
    context->recordLength = 0;
    context->bufferedBytes = 0;
    context->recordPtr = context->buffer;
    // Reading on would resume inside whatever record was dropped and deliver its bytes as
    // records of their own, so the end is final.
    context->dataEnded = true;
    return 1;
}

bool RecordComplete(const SheetContext* context) {
    return static_cast<uint32_t>(context->bufferedBytes) >=
           context->recordLength + kRecordHeaderSize;
}

} // namespace

void ResetRecordCursor(SheetContext* context) {
    context->recordType = 0;
    context->recordLength = 0;
    context->bufferedBytes = 0;
    context->recordPtr = context->buffer;
    context->dataEnded = false;
}

int32_t RefillBuffer(SheetContext* context) {
    UnpoisonRecordBuffer(context);
    if (context->bufferedBytes != 0) {
        std::memmove(context->buffer, context->recordPtr,
                     static_cast<size_t>(context->bufferedBytes));
    }
    context->recordPtr = context->buffer;
    const uint32_t room = kRecordBufferSize - static_cast<uint32_t>(context->bufferedBytes);
    int32_t stored = context->stream->Read(context->stream,
                                           context->buffer + context->bufferedBytes, room);
    // A stream that claims more than it was asked for is as broken as one that fails.
    if (stored < 0 || static_cast<uint32_t>(stored) > room) stored = 0;
    context->bufferedBytes += stored;
    return stored;
}

int32_t NextRecord(SheetContext* context) {
    if (context->dataEnded) return 1;
    UnpoisonRecordBuffer(context);
    if (context->bufferedBytes < static_cast<int32_t>(kRecordHeaderSize)) {
        if (RefillBuffer(context) == 0 ||
            context->bufferedBytes < static_cast<int32_t>(kRecordHeaderSize)) {
            return EndOfData(context);
        }
    }
    const uint8_t* header = context->recordPtr;
    context->recordType = static_cast<uint32_t>(header[0] | header[1] << 8);
    context->recordLength = static_cast<uint32_t>(header[2] | header[3] << 8);
    if (!RecordComplete(context)) {
        if (RefillBuffer(context) == 0 || !RecordComplete(context)) return EndOfData(context);
    }
    PoisonBeyondRecord(context);
    return 0;
}

int32_t ConsumeRecord(SheetContext* context) {
    const uint32_t size = context->recordLength + kRecordHeaderSize;
    context->bufferedBytes -= static_cast<int32_t>(size);
    context->recordPtr += size;
    return 0;
}

} // namespace wks
