#include "records/record_view.h"

#include <cstring>

namespace wks {

bool RecordView::copy(uint32_t offset, uint32_t width, void* out) const {
    if (!holds(offset, width)) return false;
    std::memcpy(out, bytes_ + offset, width);
    return true;
}

uint32_t RecordView::textLength(uint32_t offset) const {
    if (offset >= size_) return 0;
    const void* nul = std::memchr(bytes_ + offset, 0, size_ - offset);
    return nul != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (bytes_ + offset))
                          : size_ - offset;
}

} // namespace wks
