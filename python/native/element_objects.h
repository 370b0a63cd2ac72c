// The module's elements as the plain tuples the Python side names (wksreader/_sheet.py): texts
// and face names decoded from the file's code page by wkscat's decoder, colours as wkscat
// writes them.
#pragma once

#include <pybind11/pybind11.h>

#include "codepage.h"
#include "sheet_session.h"

namespace wkspy {

// (column, row, text or None, alignment, font or None, colour, borders or None, shading or None)
pybind11::tuple CellTuple(const wkscat::Element& element, const wkscat::CodePage& codePage);
// (row_count, column_count, flags, default_column_width, default_row_height, margins,
//  orientation, font or None)
pybind11::tuple SheetTuple(const WksSheetInfo& sheet, const wkscat::CodePage& codePage);

} // namespace wkspy
