// The handler of style records, called as the layout handlers are: it consumes its record
// and returns 0; a short record takes no entry and so no number.
#pragma once

#include <cstdint>

#include "settings/sheet_settings.h"

namespace wks {

int32_t ReadStyleRecord(SheetSettings* context);

} // namespace wks
