// What --range leaves of the elements read, and the grid the cells span, for the conversion
// of a sheet whole or in parts.
#pragma once

#include "options.h"
#include "reading/sheet_session.h"
#include "writers/grid_extent.h"

namespace wkscat {

// A cell element's place in the grid; the other elements take none.
void AddToExtent(GridExtent& extent, const Element& element);

// An element as --range leaves it: false for a cell outside the range. For a grid format
// (shift set) the cells, and the columns' widths and rows' heights, move so that the range's
// top-left is the grid's first row and column, and those of other columns and rows go;
// JSON Lines keeps every element but the cells outside, each at its place in the sheet.
bool WithinRange(const CellRange& range, bool shift, Element& element);

} // namespace wkscat
