// The entries of the three settings lists. Each list is singly linked, newest first, and
// lives in the host heap until the sheet is closed.
#pragma once

#include <cstdint>

#include "wksreader.h"

namespace wks {

struct RowHeightEntry {
    RowHeightEntry* next;
    uint32_t row; // 1-based
    uint32_t height;
};

struct FontEntry {
    FontEntry* next;
    uint32_t number;
    uint32_t colour; // never kNoColour
    WksFontBlock block;
};

struct BorderSide {
    uint8_t style;
    uint32_t colour;
};

struct StyleEntry {
    StyleEntry* next;
    uint32_t number;
    const FontEntry* font;
    uint8_t formatType;
    uint8_t decimals;
    int32_t formatCode;
    uint8_t alignFlags;
    uint32_t shadeColour; // kNoColour: no shading
    uint32_t hasBorder;
    BorderSide borders[4];
};

} // namespace wks
