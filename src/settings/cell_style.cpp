/*
 * Flattens a style entry and its font into one block by value, keeping no pointer to either entry.
 */
#include "settings/cell_style.h"

#include <cstring>

namespace wks {

void CellStyleOf(const StyleEntry* style, CellStyle* out) {
    // Without a font, this alone zeroes hasFont, textColour and fontBlock, whatever out held
    // before.
    std::memset(out, 0, sizeof(*out));
    out->number = style->number;
    out->formatCode = style->formatCode;
    out->decimals = style->decimals;
    out->alignFlags = style->alignFlags;
    out->shadeColour = style->shadeColour;
    out->hasBorder = style->hasBorder;
    for (uint32_t side = 0; side < 4; ++side) out->borders[side] = style->borders[side];
    if (style->font != nullptr) {
        // A textColour of 0 is also black, so only this flag tells a black font from none.
        out->hasFont = 1;
        out->textColour = style->font->colour;
        out->fontBlock = style->font->block;
    }
}

} // namespace wks
