// The decoding tables of style records.
#pragma once

#include <cstdint>

#include "settings/settings_entries.h"
#include "settings/sheet_settings.h"

namespace wks {

// The border style byte of a style record's 4-bit border code; 0 (none) out of range.
uint8_t BorderStyleFromCode(int32_t code);

// The FormatCode of a style's format type and decimals (its sub-form for some types).
int32_t FormatCodeFor(uint32_t formatType, uint32_t decimals);
// The host's alignment flags from byte 5 of a style record.
uint8_t AlignFlagsFor(uint8_t layoutByte);
// The background of a shading word: pattern, foreground and background indices blended.
uint32_t ShadeColourFor(uint16_t shadingWord);

// The first font from the head of the list with this number, or null.
const FontEntry* FindFont(const SheetSettings* settings, uint32_t number);
// FindCellStyle once the index is abandoned: the walk of the list.
const CellStyle* FindWalkedCellStyle(SheetSettings* settings, uint32_t number);

// What a cell takes from the first style from the head of the list with this number, or
// null when there is none; valid until the next lookup. Inline while the index holds every
// style: every cell asks, and the look-up is one comparison.
inline const CellStyle* FindCellStyle(SheetSettings* settings, uint32_t number) {
    const StyleIndexState& index = settings->styleIndex;
    if (!index.abandoned) return number < index.count ? &index.slots[number] : nullptr;
    return FindWalkedCellStyle(settings, number);
}

} // namespace wks
