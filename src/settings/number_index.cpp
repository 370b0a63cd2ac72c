/*
 * Stores entry addresses by number; on a null slot the entry stays list-only.
 */
#include "settings/number_index.h"

namespace wks {

void IndexAdd(NumberIndexState* index, const WksHostServices* host, uint32_t number,
              const void* entry) {
    if (const void** slot = DenseIndexAppend(index, host, number)) *slot = entry;
}

} // namespace wks
