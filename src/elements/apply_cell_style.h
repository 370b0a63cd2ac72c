#pragma once

#include <cstdint>

#include "sheet/sheet_context.h"
#include "wksreader.h"

namespace wks {

// Writes the style fields of the cell from the style numbered styleNumber (or the
// defaults when there is none) and makes it the sheet's current style.
void ApplyCellStyle(WksSheet* context, WksCell* cell, uint32_t styleNumber);

} // namespace wks
