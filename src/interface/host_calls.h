// The module's side of the host's services: every call into the heap, the stream and the
// text allocator goes through these, so the calling convention is stated once.
#pragma once

#include "wksreader.h"

namespace wks {

inline void* HostAllocate(const WksHostServices* host, uint32_t size) {
    return host->Allocate(host->heap, size);
}

inline void* HostAllocateZeroed(const WksHostServices* host, uint32_t count, uint32_t size) {
    return host->AllocateZeroed(host->heap, count, size);
}

inline void HostFree(const WksHostServices* host, void* block) { host->Free(host->heap, block); }

} // namespace wks
