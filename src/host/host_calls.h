// The module's side of the host's heap: every allocation goes through these three, so the
// calling convention is stated once. They live in a source of their own, out of line, so a
// test build can put a mistaken convention in their place and show that the conformance host
// catches it; allocations are per sheet and per settings entry, never per cell.
#pragma once

#include "wksreader.h"

namespace wks {

void* HostAllocate(const WksHostServices* host, uint32_t size);
void* HostAllocateZeroed(const WksHostServices* host, uint32_t count, uint32_t size);
void HostFree(const WksHostServices* host, void* block);

} // namespace wks
