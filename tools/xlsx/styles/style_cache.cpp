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
    Append(out, cell.style->decimals);
    Append(out, cell.align_flags);
    Append(out, cell.text_colour);
    Append(out, cell.style->shade_colour);
    // Whether a red-negative code turned the colour red.
    const bool numeric = cell.type == WKS_CELL_NUMBER || cell.type == WKS_CELL_FORMULA;
    Append(out, static_cast<uint8_t>(numeric && cell.value < 0.0));
    Append(out, cell.style->format_code);
    Append(out, cell.style->has_border);
    if (cell.style->has_border != 0) {
        for (const wks_border& border : cell.style->borders) {
            Append(out, border.style);
            Append(out, border.colour);
        }
    }
    Append(out, cell.style->has_font);
    if (cell.style->has_font != 0) {
        out.append(cell.style->font.face, sizeof cell.style->font.face);
        Append(out, cell.style->font.size);
        out.append(reinterpret_cast<const char*>(cell.style->font.style_flags),
                   sizeof cell.style->font.style_flags);
    }
}

} // namespace

uint32_t StyleCache::numberOf(const wks_cell& cell, int32_t formatCode) {
    Fields(fields_, cell, formatCode);
    const auto found = byFields_.find(fields_);
    if (found != byFields_.end()) return found->second;
    std::string numberFormat = XlsxNumberFormat(formatCode, cell.style->decimals, locale_);
    if (numberFormat == "General") numberFormat.clear();
    const uint32_t number = table_.numberOf(StyleOf(cell, numberFormat, sheetFont_, codePage_));
    byFields_.emplace(fields_, number);
    return number;
}

} // namespace wksxlsx
