/*
 * Measures text inside a record without ever reading past the record's end.
 */
#include "records/record_view.h"

#include <cstring>

namespace wks {

uint32_t RecordView::textLength(uint32_t offset) const {
    if (offset >= size_) return 0;
    // The offset check above keeps this length from wrapping.
    const void* nul = std::memchr(bytes_ + offset, 0, size_ - offset);
    return nul != nullptr
               ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (bytes_ + offset))
               : size_ - offset;
}

} // namespace wks
