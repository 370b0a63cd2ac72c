#include "host/host_calls.h"

namespace wks {

namespace {
// The heap word's address is what the host knows its heap by; the word itself is the host's
// and is never read, so a host may keep anything there.
void* HeapArgument(const WksHostServices* host) {
    return const_cast<void*>(static_cast<const void*>(&host->heap));
}
} // namespace

void* HostAllocate(const WksHostServices* host, uint32_t size) {
    return host->Allocate(HeapArgument(host), size);
}

void* HostAllocateZeroed(const WksHostServices* host, uint32_t count, uint32_t size) {
    return host->AllocateZeroed(HeapArgument(host), count, size);
}

void HostFree(const WksHostServices* host, void* block) { host->Free(HeapArgument(host), block); }

} // namespace wks
