/*
 * Turns a sheet's numeric and text records into zero-terminated copies in the arena, with as
 * little work as possible. run drives the loop: next makes sure a whole record is buffered, visit
 * decodes it by type, and number and copy write the text. A record pointer holds only until the
 * next refill, which moves the buffered bytes. Counts and summed lengths gather in one result.
 */
#include "floor.h"

#include <charconv>
#include <cstring>

namespace wksbench {

namespace {

// Also the largest record the walk can take: a longer one never fits whole, so next returns null
// and the walk ends there.
constexpr uint32_t kBufferSize = 20480;
constexpr uint32_t kHeaderSize = 4;
constexpr uint32_t kDigitBufferSize = 512;

uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

double Le64(const uint8_t* p) {
    double value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

class Walker {
  public:
    Walker(const GeneratedSheet& sheet, MemoryStream& stream, BumpTextArena& texts)
        : sheet_(sheet), stream_(stream), texts_(texts) {}

    FloorResult run() {
        stream_.rewind();
        uint8_t* record;
        while ((record = next()) != nullptr) {
            const uint32_t type = Le16(record);
            const uint32_t length = Le16(record + 2);
            visit(type, length, record);
            // The stored length leaves out the header, so a step is 4 + length bytes.
            record_ += kHeaderSize + length;
            buffered_ -= kHeaderSize + length;
            if (type == 1) break;
        }
        return result_;
    }

  private:
    // The next whole record, or null at the end; at most two reads, as the module's reader.
    uint8_t* next() {
        if (buffered_ < kHeaderSize && (refill() == 0 || buffered_ < kHeaderSize)) return nullptr;
        const uint32_t size = kHeaderSize + Le16(record_ + 2);
        if (buffered_ < size && (refill() == 0 || buffered_ < size)) return nullptr;
        return record_;
    }

    uint32_t refill() {
        // The unread tail goes to the front to make room behind it; the two ranges can overlap,
        // hence memmove.
        std::memmove(buffer_, record_, buffered_);
        record_ = buffer_;
        const int32_t stored = stream_.read(buffer_ + buffered_, kBufferSize - buffered_);
        buffered_ += static_cast<uint32_t>(stored);
        return static_cast<uint32_t>(stored);
    }

    void visit(uint32_t type, uint32_t length, const uint8_t* record) {
        const uint8_t* body = record + kHeaderSize;
        switch (type) {
        case 0x0E:
        case 0x10:
        case 0x5434: number(Le16(body + 4), Le64(body + 6)); break;
        case 0x545B: {
            // A number packed in 32 bits. Bit 1 marks an integer in the upper 30 bits; otherwise
            // these are the top bits of a double whose other bits are zero. Bit 0 asks for a
            // division by 100, so 49383 = 12345 * 4 + 3 stands for 123.45.
            const uint32_t v = Le32(body + 6);
            double value;
            if (v & 2u) {
                value = static_cast<double>(static_cast<int32_t>(v) >> 2);
            } else {
                const uint64_t bits = static_cast<uint64_t>(v & ~3u) << 32;
                std::memcpy(&value, &bits, sizeof(value));
            }
            if (v & 1u) value /= 100.0;
            number(Le16(body + 4), value);
            break;
        }
        case 0x0F:
        case 0x33:
        case 0x36:
        case 0x39: {
            if (length < 7) break; // no text to copy
            const auto* text = reinterpret_cast<const char*>(body + 6);
            const void* nul = std::memchr(text, 0, length - 6);
            const auto n = static_cast<uint32_t>(static_cast<const char*>(nul) - text);
            copy(text, n);
            ++result_.texts;
            break;
        }
        default: break;
        }
    }

    void number(uint32_t style, double value) {
        uint32_t decimals = 2;
        bool scientific = false;
        // A style beyond the table keeps the defaults, fixed form with two decimals.
        if (style < sheet_.floorDecimals.size()) {
            decimals = sheet_.floorDecimals[style];
            scientific = sheet_.floorScientific[style] != 0;
        }
        // The largest double has 309 digits before the point, which leaves room here for about 200
        // decimals.
        char digits[kDigitBufferSize];
        const auto format = scientific ? std::chars_format::scientific : std::chars_format::fixed;
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), value, format,
                                                     static_cast<int>(decimals));
        copy(digits, static_cast<uint32_t>(r.ptr - digits));
        ++result_.numbers;
    }

    void copy(const char* text, uint32_t length) {
        char* out = texts_.take(length + 1);
        std::memcpy(out, text, length);
        out[length] = '\0';
        // The terminator is left out, so the checksum is the total length of the texts.
        result_.checksum += length;
    }

    const GeneratedSheet& sheet_;
    MemoryStream& stream_;
    BumpTextArena& texts_;
    uint8_t buffer_[kBufferSize];
    uint8_t* record_ = buffer_;
    uint32_t buffered_ = 0;
    FloorResult result_;
};

} // namespace

FloorResult ReadFloor(const GeneratedSheet& sheet, MemoryStream& stream, BumpTextArena& texts) {
    Walker walker(sheet, stream, texts);
    return walker.run();
}

} // namespace wksbench
