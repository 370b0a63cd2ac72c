// The heap calls as the module's first builds made them: the heap word's value, not its
// address, as the first argument. Linked only into a test module, so the conformance host
// can show that it catches a module with this fault.
#include "host/host_calls.h"

namespace wks {

void* HostAllocate(const WksHostServices* host, uint32_t size) {
    return host->Allocate(host->heap, size);
}

void* HostAllocateZeroed(const WksHostServices* host, uint32_t count, uint32_t size) {
    return host->AllocateZeroed(host->heap, count, size);
}

void HostFree(const WksHostServices* host, void* block) { host->Free(host->heap, block); }

} // namespace wks
