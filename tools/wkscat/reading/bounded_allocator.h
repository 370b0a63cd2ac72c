// The memory libwks holds for one sheet, bounded as --heap-limit asks: the allocator a sheet
// is opened with, one per conversion, so threads share none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wks.h"

namespace wkscat {

class BoundedAllocator {
  public:
    // limit: the most bytes the sheet may hold at once; 0 for no bound but the system's.
    explicit BoundedAllocator(uint64_t limit = 0) : limit_(limit) {}
    BoundedAllocator(const BoundedAllocator&) = delete;
    BoundedAllocator& operator=(const BoundedAllocator&) = delete;

    // Valid while this object lives; the sheet must be closed before it goes.
    const wks_allocator* allocator() const { return &allocator_; }
    // How many requests got null: the library then ends the sheet as out of memory.
    uint64_t refusals() const { return refusals_; }
    uint64_t held() const { return held_; }

  private:
    static void* Allocate(void* user, size_t size);
    static void Release(void* user, void* block);

    uint64_t limit_;
    uint64_t held_ = 0;
    uint64_t refusals_ = 0;
    wks_allocator allocator_{&Allocate, &Release, this};
};

} // namespace wkscat
