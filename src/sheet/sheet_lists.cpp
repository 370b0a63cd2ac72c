/*
 * Tears a sheet down: each list is walked and freed, then both indexes, and last the context that
 * holds their heads.
 */
#include "sheet/sheet_lists.h"

#include "host/host_calls.h"
#include "records/record_poison.h"

namespace wks {

namespace {

template <typename Entry> void FreeList(const WksHostServices* host, Entry* entry) {
    while (entry != nullptr) {
        // Read first, since the entry may not be touched once freed.
        Entry* next = entry->next;
        HostFree(host, entry);
        entry = next;
    }
}

} // namespace

void FreeSheet(WksSheet* context) {
    const WksHostServices* host = context->host;
    FreeList(host, context->rowHeights);
    FreeList(host, context->fonts);
    FreeList(host, context->styles);
    IndexRelease(&context->fontIndex, host);
    StyleIndexRelease(&context->styleIndex, host);
    // Must come before the context, and the record buffer in it, goes back to the heap.
    UnpoisonRecordBuffer(context);
    HostFree(host, context);
}

} // namespace wks
