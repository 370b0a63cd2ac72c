#include "reading/bounded_allocator.h"

#include <cstdlib>
#include <cstring>

namespace wkscat {

namespace {

// Each block carries its size in front of it, so that a release knows what it gives back;
// the header is as wide as the strictest alignment, so the block after it keeps it.
constexpr size_t kHeaderBytes = alignof(std::max_align_t);
static_assert(kHeaderBytes >= sizeof(size_t));

} // namespace

void* BoundedAllocator::Allocate(void* user, size_t size) {
    auto* self = static_cast<BoundedAllocator*>(user);
    if ((self->limit_ != 0 && size > self->limit_ - self->held_) ||
        size > SIZE_MAX - kHeaderBytes) {
        ++self->refusals_;
        return nullptr;
    }
    auto* header = static_cast<unsigned char*>(std::malloc(kHeaderBytes + size));
    if (header == nullptr) {
        ++self->refusals_;
        return nullptr;
    }
    std::memcpy(header, &size, sizeof size);
    self->held_ += size;
    return header + kHeaderBytes;
}

void BoundedAllocator::Release(void* user, void* block) {
    auto* self = static_cast<BoundedAllocator*>(user);
    unsigned char* header = static_cast<unsigned char*>(block) - kHeaderBytes;
    size_t size;
    std::memcpy(&size, header, sizeof size);
    self->held_ -= size;
    std::free(header);
}

} // namespace wkscat
