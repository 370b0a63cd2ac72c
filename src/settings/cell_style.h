// What a cell takes from its style, the font's fields included, in one block: a cell reads
// this and nothing else, so however many styles a sheet names, a cell costs one entry's
// cache lines rather than three scattered blocks (index slot, style, font).
#pragma once

#include <cstdint>

#include "settings/settings_entries.h"
#include "wksreader.h"

namespace wks {

struct CellStyle {
    int32_t formatCode;
    uint8_t decimals;
    uint8_t alignFlags;
    uint8_t hasFont;
    uint32_t shadeColour; // kNoColour: no shading
    uint32_t hasBorder;
    uint32_t textColour; // the font's colour, 0 without a font
    BorderSide borders[4];
    WksFontBlock fontBlock; // zero without a font
    // The style's number, unique within the sheet: a face that keeps its own record of each
    // style (libwks) finds it by this, whichever copy of the style the cell was given.
    uint32_t number;
};

// The cell's view of a decoded style and the font it names.
void CellStyleOf(const StyleEntry* style, CellStyle* out);

} // namespace wks
