// The distinct looks of a sheet's cells, each given a number once, and their xlsx formats:
// one format per distinct combination, however many cells share it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "styles/cell_style.h"
#include "xlsxwriter.h"

namespace wksxlsx {

class StyleTable {
  public:
    // The style's number, a new one the first time it is seen.
    uint32_t numberOf(const CellStyle& style);
    uint32_t size() const { return static_cast<uint32_t>(order_.size()); }

    // One format per style, indexed by the style's number; null when the workbook had no
    // room for one.
    std::vector<lxw_format*> addFormats(lxw_workbook* workbook) const;

  private:
    std::map<CellStyle, uint32_t> numbers_;
    std::vector<const CellStyle*> order_; // into numbers_, whose keys never move
};

} // namespace wksxlsx
