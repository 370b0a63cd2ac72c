// Under AddressSanitizer the buffer's bytes beyond the current record are poisoned from
// NextRecord until the next refill, so a handler that reads past its record is caught even
// when the bytes it reads are still inside the buffer. Other builds compile this away.
#pragma once

#include "records/record_cursor.h"

#if defined(__SANITIZE_ADDRESS__)
#define WKS_POISON_RECORDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WKS_POISON_RECORDS 1
#endif
#endif

#if defined(WKS_POISON_RECORDS)
#include <sanitizer/asan_interface.h>
#endif

namespace wks {

inline void UnpoisonRecordBuffer(RecordCursor* cursor) {
#if defined(WKS_POISON_RECORDS)
    ASAN_UNPOISON_MEMORY_REGION(cursor->buffer, sizeof(cursor->buffer));
#else
    (void)cursor;
#endif
}

inline void PoisonBeyondRecord(RecordCursor* cursor) {
#if defined(WKS_POISON_RECORDS)
    uint8_t* end = cursor->recordPtr + kRecordHeaderSize + cursor->recordLength;
    uint8_t* limit = cursor->buffer + sizeof(cursor->buffer);
    ASAN_UNPOISON_MEMORY_REGION(cursor->buffer, sizeof(cursor->buffer));
    if (end < limit) ASAN_POISON_MEMORY_REGION(end, static_cast<size_t>(limit - end));
#else
    (void)cursor;
#endif
}

} // namespace wks
