// Under AddressSanitizer the buffer's bytes beyond the current record are poisoned from
// NextRecord until the next refill, so a handler that reads past its record is caught even
// when the bytes it reads are still inside the buffer. Other builds compile this away.
#pragma once

#include "sheet/sheet_context.h"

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

inline void UnpoisonRecordBuffer(SheetContext* context) {
#if defined(WKS_POISON_RECORDS)
    ASAN_UNPOISON_MEMORY_REGION(context->buffer, sizeof(context->buffer));
#else
    (void)context;
#endif
}

inline void PoisonBeyondRecord(SheetContext* context) {
#if defined(WKS_POISON_RECORDS)
    uint8_t* end = context->recordPtr + kRecordHeaderSize + context->recordLength;
    uint8_t* limit = context->buffer + sizeof(context->buffer);
    ASAN_UNPOISON_MEMORY_REGION(context->buffer, sizeof(context->buffer));
    if (end < limit) ASAN_POISON_MEMORY_REGION(end, static_cast<size_t>(limit - end));
#else
    (void)context;
#endif
}

} // namespace wks
