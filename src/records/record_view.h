// The one way handlers read file bytes: a bounded little-endian view of the current record.
// Offsets count from the first byte of the record's 4-byte header, so the body starts at 4.
// A read that does not lie wholly within the record gives 0; handlers check the body they
// need against bodyLength() first, so that never carries meaning.
#pragma once

#include <cstdint>
#include <cstring>

#include "records/record_cursor.h"
#include "records/record_limits.h"

namespace wks {

class RecordView {
  public:
    explicit RecordView(const RecordCursor* cursor)
        : bytes_(cursor->recordPtr), size_(kRecordHeaderSize + cursor->recordLength) {}

    uint32_t bodyLength() const { return size_ - kRecordHeaderSize; }
    bool holds(uint32_t offset, uint32_t width) const {
        return offset <= size_ && width <= size_ - offset;
    }

    uint8_t u8(uint32_t offset) const { return holds(offset, 1) ? bytes_[offset] : 0; }
    uint16_t u16(uint32_t offset) const {
        return holds(offset, 2) ? static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8)
                                : 0;
    }
    uint32_t u32(uint32_t offset) const {
        if (!holds(offset, 4)) return 0;
        return static_cast<uint32_t>(bytes_[offset]) |
               static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
               static_cast<uint32_t>(bytes_[offset + 2]) << 16 |
               static_cast<uint32_t>(bytes_[offset + 3]) << 24;
    }
    // Copies width bytes from offset into out; false (nothing copied) when they are not all
    // inside the record. Inline, so that a copy of a known width is a move or two rather
    // than a call: every numeric cell makes one.
    bool copy(uint32_t offset, uint32_t width, void* out) const {
        if (!holds(offset, width)) return false;
        std::memcpy(out, bytes_ + offset, width);
        return true;
    }
    // The length of the NUL-terminated text at offset, ending at the end of the record
    // when it holds no NUL; 0 when offset lies beyond the record.
    uint32_t textLength(uint32_t offset) const;
    // The address of the byte at offset, for handing a text on; null outside the record.
    const char* textAt(uint32_t offset) const {
        return offset <= size_ ? reinterpret_cast<const char*>(bytes_ + offset) : nullptr;
    }

  private:
    const uint8_t* bytes_;
    uint32_t size_;
};

} // namespace wks
