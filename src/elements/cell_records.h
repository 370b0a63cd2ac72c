// Handlers of the cell records. Each takes the sheet whose current record is of its type,
// fills the Cell fields of the element from offset 8 on, consumes its record, and says
// whether the element is filled or the record yields none. A record shorter than its
// fields (the record table says how long) yields none and leaves the element as it was.
#pragma once

#include <cstdint>

#include "elements/record_handlers.h"
#include "sheet/sheet_context.h"
#include "wksreader.h"

namespace wks {

CellOutcome ReadBlankCell(WksSheet* context, WksOutputElement* element);
CellOutcome ReadNumberCell(WksSheet* context, WksOutputElement* element);
CellOutcome ReadTextCell(WksSheet* context, WksOutputElement* element);
CellOutcome ReadFormulaCell(WksSheet* context, WksOutputElement* element);
CellOutcome ReadCompactNumberCell(WksSheet* context, WksOutputElement* element);

// The double at the 8 file bytes, in the host's byte order.
double ReadDouble(const WksSheet* context, const uint8_t bytes[8]);
// The value of a compact number cell's encoded word.
double DecodeCompactNumber(const WksSheet* context, uint32_t encoded);
// The width the formatter is given for a cell of this 1-based column: the stored width,
// or a usable one when the column is stored as 0 wide.
int32_t FormatterWidth(const WksSheet* context, uint32_t column);

} // namespace wks
