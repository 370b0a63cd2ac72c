// The sheet's lengths and page setup on the worksheet: column widths in characters and row
// heights in points, converted as the HTML page converts them, margins and orientation.
#pragma once

#include <cstdint>
#include <map>

#include "wks.h"
#include "xlsxwriter.h"

namespace wksxlsx {

// Column widths, the default row height, margins and orientation. Before any cell.
void SetSheetLayout(lxw_worksheet* worksheet, const wks_sheet_info& info);

// The rows with a height of their own, set as the cells reach them: in constant-memory mode a
// row's height goes in before any later row.
class RowHeights {
  public:
    explicit RowHeights(const wks_sheet_info& info);
    // Sets every height not yet set of the rows up to row (0-based).
    void setThrough(lxw_worksheet* worksheet, uint32_t row);
    void setRest(lxw_worksheet* worksheet);

  private:
    std::map<uint32_t, double> points_; // by 0-based row
    std::map<uint32_t, double>::const_iterator next_;
};

} // namespace wksxlsx
