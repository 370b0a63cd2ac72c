#include "elements/apply_cell_style.h"

#include <cstring>

#include "settings/palette.h"
#include "settings/style_tables.h"

namespace wks {

namespace {
// A cell without a style: general alignment for every group.
constexpr uint16_t kUnstyledAlign = 0x8E;
} // namespace

void ApplyCellStyle(WksSheet* context, WksCell* cell, uint32_t styleNumber) {
    cell->zero124 = 0;
    const CellStyle* style = FindCellStyle(context, styleNumber);
    context->currentStyle = style;
    // Every cell passes here, so each field is written once: the style's value or the
    // default, never the default and then the style's.
    if (style == nullptr) {
        cell->hasBorder = 0;
        cell->hasFont = 0;
        cell->shadeColour = kNoColour;
        cell->textColour = 0;
        cell->alignFlags = kUnstyledAlign;
        return;
    }
    cell->textColour = style->textColour;
    cell->alignFlags = style->alignFlags;
    if (context->styleLeftInSheet) return;
    cell->hasFont = style->hasFont;
    if (style->hasFont != 0) std::memcpy(&cell->fontBlock, &style->fontBlock, sizeof(WksFontBlock));
    cell->shadeColour = style->shadeColour;
    cell->hasBorder = style->hasBorder;
    // Side by side, not in a loop: the three bytes after each style byte are the host's.
    const BorderSide* from = style->borders;
    WksBorder* to = cell->borders;
    to[0].style = from[0].style;
    to[0].colour = from[0].colour;
    to[1].style = from[1].style;
    to[1].colour = from[1].colour;
    to[2].style = from[2].style;
    to[2].colour = from[2].colour;
    to[3].style = from[3].style;
    to[3].colour = from[3].colour;
}

} // namespace wks
