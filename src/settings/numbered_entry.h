// Fonts and styles are stored and found the same way: a zero-filled entry from the host heap at the
// head of its list, numbered one past the head, and indexed by that number.
#pragma once

#include <cstring>

#include "host/host_calls.h"
#include "settings/number_index.h"

namespace wks {

// The new head entry, or null when the heap gives none: then nothing changes and no number
// is taken. A null index is for the entries indexed by their decoded fields, once decoded.
template <typename Entry>
Entry* PushNumberedEntry(const WksHostServices* host, Entry*& head, NumberIndexState* index) {
    auto* entry = static_cast<Entry*>(HostAllocate(host, sizeof(Entry)));
    if (entry == nullptr) return nullptr;
    std::memset(entry, 0, sizeof(*entry));
    entry->next = head;
    if (head != nullptr) entry->number = head->number + 1;
    head = entry;
    if (index != nullptr) IndexAdd(index, host, entry->number, entry);
    return entry;
}

// The entry with this number: what a walk from the head finds first, in one step while the
// index holds every entry.
template <typename Entry>
const Entry* FindNumberedEntry(const Entry* head, const NumberIndexState* index, uint32_t number) {
    if (IndexUsable(index)) return static_cast<const Entry*>(IndexFind(index, number));
    for (const Entry* entry = head; entry != nullptr; entry = entry->next) {
        if (entry->number == number) return entry;
    }
    return nullptr;
}

} // namespace wks
