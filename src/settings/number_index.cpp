#include "settings/number_index.h"

#include <cstring>

#include "host/host_calls.h"

namespace wks {

namespace {

// Most sheets hold a handful of fonts and styles: the first block serves them in one
// allocation.
constexpr uint32_t kFirstCapacity = 16;
// Above this the slot block's size in bytes would no longer fit the heap's 32-bit size
// argument.
constexpr uint32_t kMaxCapacity = UINT32_MAX / sizeof(void*) / 2;

void Abandon(NumberIndexState* index, const WksHostServices* host) {
    IndexRelease(index, host);
    index->abandoned = true;
}

} // namespace

void IndexAdd(NumberIndexState* index, const WksHostServices* host, uint32_t number,
              const void* entry) {
    if (index->abandoned) return;
    // Numbers follow one another from 0; anything else would make a slot disagree with the
    // walk, so the index steps aside.
    if (number != index->count) {
        Abandon(index, host);
        return;
    }
    if (index->count == index->capacity) {
        if (index->capacity >= kMaxCapacity) {
            Abandon(index, host);
            return;
        }
        const uint32_t capacity = index->capacity == 0 ? kFirstCapacity : index->capacity * 2;
        auto* slots = static_cast<const void**>(
            HostAllocate(host, static_cast<uint32_t>(capacity * sizeof(void*))));
        if (slots == nullptr) {
            Abandon(index, host);
            return;
        }
        if (index->count != 0) std::memcpy(slots, index->slots, index->count * sizeof(void*));
        if (index->slots != nullptr) HostFree(host, index->slots);
        index->slots = slots;
        index->capacity = capacity;
    }
    index->slots[index->count++] = entry;
}

void IndexRelease(NumberIndexState* index, const WksHostServices* host) {
    if (index->slots != nullptr) HostFree(host, index->slots);
    index->slots = nullptr;
    index->count = 0;
    index->capacity = 0;
}

} // namespace wks
