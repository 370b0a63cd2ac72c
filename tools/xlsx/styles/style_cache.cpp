/*
 * Turns a cell into a style number in two stages. The cell's style fields are packed into a byte
 * string and looked up; only an unseen string goes on to XlsxNumberFormat and StyleOf, whose
 * result the style table numbers. Locale, sheet font and code page are the same for every cell of
 * one cache, so the key leaves them out.
 */
#include "styles/style_cache.h"

namespace wksxlsx {

namespace {

template <typename T> void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every field StyleOf reads, field by field (the structs have padding).
void Fields(std::string& out, const wks_cell& cell, int32_t formatCode) {
    out.clear();
    Append(out, formatCode);
    Append(out, cell.decimals);
    Append(out, cell.align_flags);
    Append(out, cell.text_colour);
    Append(out, cell.shade_colour);
    // Whether a red-negative code turned the colour red.
    const bool numeric = cell.type == WKS_CELL_NUMBER || cell.type == WKS_CELL_FORMULA;
    Append(out, static_cast<uint8_t>(numeric && cell.value < 0.0));
    // Needed besides formatCode: StyleOf tests the cell's own code for 26 and 27, while the number
    // format follows formatCode.
    Append(out, cell.format_code);
    Append(out, cell.has_border);
    if (cell.has_border != 0) {
        for (const wks_border& border : cell.borders) {
            Append(out, border.style);
            Append(out, border.colour);
        }
    }
    Append(out, cell.has_font);
    if (cell.has_font != 0) {
        out.append(cell.font.face, sizeof cell.font.face);
        Append(out, cell.font.size);
        out.append(reinterpret_cast<const char*>(cell.font.style_flags),
                   sizeof cell.font.style_flags);
    }
}

} // namespace

uint32_t StyleCache::numberOf(const wks_cell& cell, int32_t formatCode) {
    Fields(fields_, cell, formatCode);
    const auto found = byFields_.find(fields_);
    if (found != byFields_.end()) return found->second;
    std::string numberFormat = XlsxNumberFormat(formatCode, cell.decimals, locale_);
    if (numberFormat == "General") numberFormat.clear();
    // Different keys may still meet in one number: 5 and -5 under code 2 differ in the sign byte,
    // yet give equal CellStyles.
    const uint32_t number = table_.numberOf(StyleOf(cell, numberFormat, sheetFont_, codePage_));
    byFields_.emplace(fields_, number);
    return number;
}

} // namespace wksxlsx
