// Each cell's style number, worked out once per distinct set of the module's style fields: a
// sheet of a million cells has a handful of looks, and decoding a face name and spelling a
// number format for every cell would cost more than writing it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "styles/cell_style.h"
#include "styles/number_formats.h"
#include "styles/style_table.h"

namespace wksxlsx {

class StyleCache {
  public:
    StyleCache(const FormatLocale& locale, const wks_font& sheetFont,
               const wkscat::CodePage& codePage)
        : locale_(locale), sheetFont_(sheetFont), codePage_(codePage) {}

    // The number of cell's style, its number format that of formatCode.
    uint32_t numberOf(const wks_cell& cell, int32_t formatCode);
    const StyleTable& table() const { return table_; }

  private:
    const FormatLocale& locale_;
    const wks_font& sheetFont_;
    const wkscat::CodePage& codePage_;
    StyleTable table_;
    std::unordered_map<std::string, uint32_t> byFields_;
    std::string fields_; // reused
};

} // namespace wksxlsx
