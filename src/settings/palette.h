#pragma once

#include <cstdint>

namespace wks {

// Colours are 0x00BBGGRR. kNoColour comes only from ColourFromIndex; every caller replaces
// it before a colour is stored, except the "no shading" of a style.
constexpr uint32_t kNoColour = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The colour of a file's 4-bit colour index; kNoColour for 0 and anything out of range.
uint32_t ColourFromIndex(int32_t index);

inline uint32_t ColourOr(int32_t index, uint32_t fallback) {
    const uint32_t colour = ColourFromIndex(index);
    return colour == kNoColour ? fallback : colour;
}
} // namespace wks
