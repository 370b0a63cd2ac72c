// The handler of font records, called as the layout handlers are: it consumes its record
// and returns 0; a short record takes no entry and so no number.
#pragma once

#include <cstdint>

#include "settings/sheet_settings.h"

namespace wks {

int32_t ReadFontRecord(SheetSettings* context);

} // namespace wks
