// A direct index from a settings entry's number to the entry, so that a cell's style and a
// style's font are found in one step however many a sheet holds. Fonts and styles are
// numbered densely from 0 in the order they are stored and a number is never given twice,
// so slot n holds the one entry a walk of the list would find for n. The slots live in the
// host heap; when they cannot be grown the index is given up for good and every lookup
// walks the list instead, which gives the same entries.
#pragma once

#include <cstdint>

#include "settings/dense_index.h"
#include "wksreader.h"

namespace wks {

// The plain state kept in the sheet; all zero is an empty, usable index.
using NumberIndexState = DenseIndex<const void*>;

// Records entry as the holder of number, which must be the next one; once the index has
// been given up this does nothing.
void IndexAdd(NumberIndexState* index, const WksHostServices* host, uint32_t number,
              const void* entry);
// Whether lookups may use the index: it holds every entry of the list.
inline bool IndexUsable(const NumberIndexState* index) { return !index->abandoned; }
// The entry with this number; null when there is none. Only while IndexUsable.
inline const void* IndexFind(const NumberIndexState* index, uint32_t number) {
    return number < index->count ? index->slots[number] : nullptr;
}
// Returns the slots to the host heap; the state is left empty.
inline void IndexRelease(NumberIndexState* index, const WksHostServices* host) {
    DenseIndexRelease(index, host);
}

} // namespace wks
