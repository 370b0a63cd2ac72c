// A numeric cell's text: the formatter's rendering under the sheet's current style and
// locale, copied through the host's text allocator.
#pragma once

#include <cstdint>

#include "format/render_value.h"
#include "sheet/sheet_context.h"
#include "wksreader.h"

namespace wks {

// The locale characters and texts the sheet was opened with, as the formatter takes them.
FormatLocale SheetFormatLocale(const WksSheet* context);

// Sets the cell's text (null when the value renders empty or the allocator gives nothing)
// and turns it red where the format asks.
void SetCellValueText(WksSheet* context, WksCell* cell, double value, int32_t width);

} // namespace wks
