// A block of slots in the host heap indexed by a number that runs densely from 0, as the
// numbers of fonts and styles do. The two settings indexes keep different slots (an entry's
// address, a decoded style) and grow and give up the same way: when the block cannot grow,
// the index is given up for good and lookups walk the list, which gives the same answers.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/host_calls.h"
#include "wksreader.h"

namespace wks {

// The plain state kept in the sheet; all zero is an empty, usable index.
template <typename Slot> struct DenseIndex {
    Slot* slots;
    uint32_t count;    // numbers 0 to count - 1 are indexed
    uint32_t capacity; // slots allocated
    bool abandoned;    // growing failed once: lookups walk from then on
};

// Returns the slots to the host heap; the state is left empty.
template <typename Slot>
void DenseIndexRelease(DenseIndex<Slot>* index, const WksHostServices* host) {
    if (index->slots != nullptr) HostFree(host, index->slots);
    index->slots = nullptr;
    index->count = 0;
    index->capacity = 0;
}

// The slot for number, which must be the next one, with the block grown when full; null once
// the index is given up, now or before.
template <typename Slot>
Slot* DenseIndexAppend(DenseIndex<Slot>* index, const WksHostServices* host, uint32_t number) {
    // Most sheets hold a handful of fonts and styles: the first block serves them at once.
    constexpr uint32_t kFirstCapacity = 16;
    // Above this the block's size in bytes, doubled, would no longer fit the heap's 32-bit
    // size argument.
    constexpr uint32_t kMaxCapacity = UINT32_MAX / sizeof(Slot) / 2;
    if (index->abandoned) return nullptr;
    // Anything but the next number would make a slot disagree with the walk.
    bool giveUp = number != index->count;
    if (!giveUp && index->count == index->capacity) {
        const uint32_t capacity = index->capacity == 0 ? kFirstCapacity : index->capacity * 2;
        auto* slots = index->capacity >= kMaxCapacity
                          ? nullptr
                          : static_cast<Slot*>(
                                HostAllocate(host, static_cast<uint32_t>(capacity * sizeof(Slot))));
        if (slots == nullptr) {
            giveUp = true;
        } else {
            if (index->count != 0) std::memcpy(slots, index->slots, index->count * sizeof(Slot));
            if (index->slots != nullptr) HostFree(host, index->slots);
            index->slots = slots;
            index->capacity = capacity;
        }
    }
    if (giveUp) {
        DenseIndexRelease(index, host);
        index->abandoned = true;
        return nullptr;
    }
    return &index->slots[index->count++];
}

} // namespace wks
