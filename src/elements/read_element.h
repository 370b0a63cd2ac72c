// The element stream's entry point: a plain C function with the host's calling convention,
// letting no C++ exception out.
#pragma once

#include "wksreader.h"

namespace wks {
// The next cell element, once the sheet description, the column widths and the row heights
// have been delivered: what ReadElement gives from then on, without asking again where the
// stream stands. 0 when filled, 1 at the end.
int32_t ReadCellElement(WksSheet* sheet, WksOutputElement* element);
} // namespace wks

extern "C" {

// Fills element with the next element: the sheet description, the column widths, the row
// heights, then the cells in file order; 0 when filled, 1 at the end.
int32_t WKS_CALL ReadElement(WksSheet* sheet, WksOutputElement* element);
}
