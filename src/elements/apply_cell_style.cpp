#include <cstring>

#include "elements/cell_handlers.h"
#include "settings/palette.h"
#include "settings/style_tables.h"

namespace wks {

namespace {
// A cell without a style: general alignment for every group.
constexpr uint16_t kUnstyledAlign = 0x8E;
} // namespace

void ApplyCellStyle(SheetContext* context, WksCell* cell, uint32_t styleNumber) {
    cell->hasBorder = 0;
    cell->hasFont = 0;
    cell->zero124 = 0;
    cell->shadeColour = kNoColour;
    cell->textColour = 0;
    cell->alignFlags = kUnstyledAlign;
    context->currentStyle = nullptr;

    const StyleEntry* style = FindStyle(context, styleNumber);
    if (style == nullptr) return;
    context->currentStyle = style;
    if (style->font != nullptr) {
        cell->hasFont = 1;
        std::memcpy(&cell->fontBlock, &style->font->block, sizeof(WksFontBlock));
        cell->textColour = style->font->colour;
    }
    cell->alignFlags = style->alignFlags;
    cell->shadeColour = style->shadeColour;
    cell->hasBorder = style->hasBorder;
    for (uint32_t side = 0; side < 4; ++side) {
        cell->borders[side].style = style->borders[side].style;
        cell->borders[side].colour = style->borders[side].colour;
    }
}

} // namespace wks
