#include "styles/cell_style.h"

#include <algorithm>
#include <cstring>

#include "xlsxwriter.h"

namespace wksxlsx {

namespace {

// Bits of the alignment word, as the HTML page reads them (README, wkscat).
constexpr uint32_t kVerticalMask = 0x03, kVerticalTop = 0x01, kVerticalMiddle = 0x03;
constexpr uint32_t kHorizontalMask = 0x0C, kHorizontalLeft = 0x0C, kHorizontalCentre = 0x04,
                   kHorizontalRight = 0x08;
constexpr uint32_t kJustify = 0x10, kWrap = 0x20, kCentreAcross = 0xC0;
// The word the module gives a cell without a style (left, bottom, the text default): shown
// as the spreadsheet's general alignment, numbers on the right and texts on the left, as
// spreadsheet programs show an unstyled cell.
constexpr uint16_t kUnstyledAlign = 0x8E;

// The biggest font spreadsheet programs allow; a file may ask for more.
constexpr uint32_t kMostPoints = 409;

// Font style flags 0 to 3 of the font record.
enum FontFlag { kBold = 0, kItalic = 1, kUnderline = 2, kStrikeOut = 3 };

constexpr uint32_t kRedCurrencyCode = 26, kRedThousandsCode = 27;

// libxlsxwriter's colour of a 0x00BBGGRR one: 0xRRGGBB, where 0 means none and black has a
// value of its own.
uint32_t Rgb(uint32_t bgr) {
    const uint32_t rgb = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    return rgb == LXW_COLOR_UNSET ? static_cast<uint32_t>(LXW_COLOR_BLACK) : rgb;
}

uint8_t Horizontal(uint16_t align) {
    if (align == kUnstyledAlign) return LXW_ALIGN_NONE;
    if ((align & kCentreAcross) == kCentreAcross) return LXW_ALIGN_CENTER_ACROSS;
    if ((align & kJustify) != 0) return LXW_ALIGN_JUSTIFY;
    switch (align & kHorizontalMask) {
    case kHorizontalLeft: return LXW_ALIGN_LEFT;
    case kHorizontalCentre: return LXW_ALIGN_CENTER;
    case kHorizontalRight: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE; // 0x80 alone: general
    }
}

uint8_t Vertical(uint16_t align) {
    switch (align & kVerticalMask) {
    case kVerticalTop: return LXW_ALIGN_VERTICAL_TOP;
    case kVerticalMiddle: return LXW_ALIGN_VERTICAL_CENTER;
    default: return 0; // bottom
    }
}

// Border style numbers 1 to 8 as the HTML page draws them: 2 medium, 5 dotted, 6 thick,
// 7 double, 8 dashed, any other thin.
uint8_t BorderStyle(uint8_t style) {
    switch (style) {
    case 0: return LXW_BORDER_NONE;
    case 2: return LXW_BORDER_MEDIUM;
    case 5: return LXW_BORDER_DOTTED;
    case 6: return LXW_BORDER_THICK;
    case 7: return LXW_BORDER_DOUBLE;
    case 8: return LXW_BORDER_DASHED;
    default: return LXW_BORDER_THIN;
    }
}

std::string Face(const wks_font& font, const wkscat::CodePage& codePage) {
    const void* end = std::memchr(font.face, '\0', sizeof font.face);
    const size_t length =
        end != nullptr ? static_cast<const char*>(end) - font.face : sizeof font.face;
    std::string face;
    // Control characters have no place in a face name.
    for (const char c : codePage.decode(std::string_view(font.face, length))) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) face += c;
    }
    return face;
}

// A font that names no face or size takes the sheet's, as the page's cells take the table's.
void SetFont(CellStyle& style, const wks_font& font, const wks_font& sheetFont,
             const wkscat::CodePage& codePage) {
    style.fontFace = Face(font, codePage);
    if (style.fontFace.empty()) style.fontFace = Face(sheetFont, codePage);
    style.fontPoints = std::min(font.size != 0 ? font.size : sheetFont.size, kMostPoints);
    style.bold = font.style_flags[kBold] != 0;
    style.italic = font.style_flags[kItalic] != 0;
    style.underline = font.style_flags[kUnderline] != 0;
    style.strikeOut = font.style_flags[kStrikeOut] != 0;
}

bool IsNumeric(const wks_cell& cell) {
    return cell.type == WKS_CELL_NUMBER || cell.type == WKS_CELL_FORMULA;
}

} // namespace

CellStyle StyleOf(const wks_cell& cell, const std::string& numberFormat, const wks_font& sheetFont,
                  const wkscat::CodePage& codePage) {
    CellStyle style;
    style.numberFormat = numberFormat;
    SetFont(style, cell.has_font != 0 ? cell.font : sheetFont, sheetFont, codePage);
    // The module turns a negative value red under codes 26 and 27; the number format's [Red]
    // does that in the file, and the style's own colour stays for the other values.
    const bool turnedRed = IsNumeric(cell) && cell.value < 0.0 &&
                           (cell.format_code == static_cast<int32_t>(kRedCurrencyCode) ||
                            cell.format_code == static_cast<int32_t>(kRedThousandsCode));
    // Black is the automatic colour.
    if (!turnedRed && cell.text_colour != 0) style.fontColour = Rgb(cell.text_colour);
    if (cell.shade_colour != kNoColour) style.shade = Rgb(cell.shade_colour);
    if (cell.has_border != 0) {
        for (int side = 0; side < kSides; ++side) {
            const wks_border& border = cell.borders[side];
            style.borderStyles[side] = BorderStyle(border.style);
            if (border.style != 0 && border.colour != 0) {
                style.borderColours[side] = Rgb(border.colour);
            }
        }
    }
    style.horizontal = Horizontal(cell.align_flags);
    style.vertical = Vertical(cell.align_flags);
    style.wrap = (cell.align_flags & kWrap) != 0;
    return style;
}

} // namespace wksxlsx
