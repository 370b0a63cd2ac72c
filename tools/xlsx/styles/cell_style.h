// A cell's look as one xlsx format: what the module's style fields say, read as the HTML page
// reads them, with the cell's number format. Cells that look alike share one CellStyle, and
// so one xlsx format.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "codepage.h"
#include "wks.h"

namespace wksxlsx {

constexpr uint32_t kNoColour = 0xFFFFFFFF;
constexpr int kSides = 4; // top, bottom, left, right, as the module orders the borders

// Every value as libxlsxwriter takes it (colours 0xRRGGBB, its alignment and border codes).
struct CellStyle {
    std::string numberFormat; // empty for General
    std::string fontFace;     // UTF-8; empty leaves the workbook's
    uint32_t fontPoints = 0;  // 0 leaves the workbook's
    bool bold = false, italic = false, underline = false, strikeOut = false;
    uint32_t fontColour = kNoColour; // none: automatic
    uint32_t shade = kNoColour;      // none: no fill
    uint8_t borderStyles[kSides] = {};
    uint32_t borderColours[kSides] = {kNoColour, kNoColour, kNoColour, kNoColour};
    uint8_t horizontal = 0; // 0: general
    uint8_t vertical = 0;   // 0: bottom, the default
    bool wrap = false;

    auto operator<=>(const CellStyle&) const = default;
};

// The style of cell with numberFormat; a cell without a font of its own takes sheetFont, the
// sheet's default. Font faces are decoded from codePage.
CellStyle StyleOf(const wks_cell& cell, const std::string& numberFormat, const wks_font& sheetFont,
                  const wkscat::CodePage& codePage);

} // namespace wksxlsx
