/*
 * Edits elements in place, one at a time: AddToExtent takes a cell's position as it stands, so the
 * extent matches the moved grid only if WithinRange has run first.
 */
#include "reading/range_filter.h"

namespace wkscat {

void AddToExtent(GridExtent& extent, const Element& element) {
    if (element.raw.kind == WKS_ELEMENT_CELL) {
        extent.add(element.raw.cell.column, element.raw.cell.row);
    }
}

bool WithinRange(const CellRange& range, bool shift, Element& element) {
    WksOutputElement& raw = element.raw;
    switch (raw.kind) {
    case WKS_ELEMENT_CELL:
        if (!range.holds(raw.cell.row, raw.cell.column)) return false;
        if (shift) {
            // Positions count from 1: with firstRow 3, row 5 becomes 5 - 2 = 3.
            raw.cell.row -= range.firstRow - 1;
            raw.cell.column -= range.firstColumn - 1;
        }
        return true;
    case WKS_ELEMENT_COLUMN_WIDTH:
        if (!shift) return true;
        // A width has no row to test, so its column alone decides; this also keeps the new index
        // at 1 or more.
        if (raw.column.index < range.firstColumn || raw.column.index > range.lastColumn) {
            return false;
        }
        raw.column.index -= range.firstColumn - 1;
        return true;
    case WKS_ELEMENT_ROW_HEIGHT:
        if (!shift) return true;
        if (raw.row.index < range.firstRow || raw.row.index > range.lastRow) return false;
        raw.row.index -= range.firstRow - 1;
        return true;
    default: return true;
    }
}

} // namespace wkscat
