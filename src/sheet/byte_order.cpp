/*
 * Tells the byte order of doubles by matching all eight bytes of a sample against two images, so a
 * mixed layout, such as one with swapped 32-bit halves, comes out as Unknown.
 */
#include "sheet/byte_order.h"

#include <cstring>

namespace wks {

DoubleOrder ProbeDoubleOrder() {
    static constexpr uint8_t kLittle[8] = {0x06, 0x81, 0x95, 0x43, 0x8B, 0xD4, 0x5E, 0x40};
    static constexpr uint8_t kBig[8] = {0x40, 0x5E, 0xD4, 0x8B, 0x43, 0x95, 0x81, 0x06};
    // volatile keeps the comparison a run-time fact of this machine.
    volatile double probe = 123.321;
    uint8_t bytes[8];
    const double value = probe;
    std::memcpy(bytes, &value, sizeof(bytes));
    if (std::memcmp(bytes, kLittle, 8) == 0) return DoubleOrder::Little;
    if (std::memcmp(bytes, kBig, 8) == 0) return DoubleOrder::Big;
    return DoubleOrder::Unknown;
}

} // namespace wks
