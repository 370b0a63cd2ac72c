#include "settings/palette.h"

namespace wks {

namespace {

// The fifteen colours of the file's 4-bit colour indices 1 to 15.
constexpr uint32_t kPalette[16] = {
    wks::kNoColour, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF,
    0x808080,       0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x805080, 0x000080, 0xC0C0C0,
};

} // namespace

uint32_t ColourFromIndex(int32_t index) {
    return index >= 1 && index <= 15 ? kPalette[index] : kNoColour;
}

} // namespace wks
