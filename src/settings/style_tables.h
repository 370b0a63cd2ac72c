// The decoding tables of style records.
#pragma once

#include <cstdint>

#include "sheet/sheet_context.h"

extern "C" uint8_t BorderStyleFromCode(int32_t code);

namespace wks {

// The FormatCode of a style's format type and decimals (its sub-form for some types).
int32_t FormatCodeFor(uint32_t formatType, uint32_t decimals);
// The host's alignment flags from byte 5 of a style record.
uint8_t AlignFlagsFor(uint8_t layoutByte);
// The background of a shading word: pattern, foreground and background indices blended.
uint32_t ShadeColourFor(uint16_t shadingWord);

// The first font from the head of the list with this number, or null.
const FontEntry* FindFont(const SheetContext* context, uint32_t number);
// The first style from the head of the list with this number, or null.
const StyleEntry* FindStyle(const SheetContext* context, uint32_t number);

} // namespace wks
