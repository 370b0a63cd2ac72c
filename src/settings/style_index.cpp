#include "settings/style_index.h"

#include <cstring>

#include "host/host_calls.h"

namespace wks {

namespace {

// Most sheets hold a handful of styles: the first block serves them in one allocation.
constexpr uint32_t kFirstCapacity = 16;
// Above this the slot block's size in bytes, doubled, would no longer fit the heap's 32-bit
// size argument.
constexpr uint32_t kMaxCapacity = UINT32_MAX / sizeof(CellStyle) / 2;

void Abandon(StyleIndexState* index, const WksHostServices* host) {
    StyleIndexRelease(index, host);
    index->abandoned = true;
}

} // namespace

void StyleIndexAdd(StyleIndexState* index, const WksHostServices* host, const StyleEntry* style) {
    if (index->abandoned) return;
    // Numbers follow one another from 0; anything else would make a slot disagree with the
    // walk, so the index steps aside.
    if (style->number != index->count) {
        Abandon(index, host);
        return;
    }
    if (index->count == index->capacity) {
        if (index->capacity >= kMaxCapacity) {
            Abandon(index, host);
            return;
        }
        const uint32_t capacity = index->capacity == 0 ? kFirstCapacity : index->capacity * 2;
        auto* slots = static_cast<CellStyle*>(
            HostAllocate(host, static_cast<uint32_t>(capacity * sizeof(CellStyle))));
        if (slots == nullptr) {
            Abandon(index, host);
            return;
        }
        if (index->count != 0) std::memcpy(slots, index->slots, index->count * sizeof(CellStyle));
        if (index->slots != nullptr) HostFree(host, index->slots);
        index->slots = slots;
        index->capacity = capacity;
    }
    CellStyleOf(style, &index->slots[index->count++]);
}

void StyleIndexRelease(StyleIndexState* index, const WksHostServices* host) {
    if (index->slots != nullptr) HostFree(host, index->slots);
    index->slots = nullptr;
    index->count = 0;
    index->capacity = 0;
}

} // namespace wks
