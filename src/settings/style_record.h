// The handler of style records, called as the layout handlers are: it consumes its record
// and goes on; a short record takes no entry and so no number.
#pragma once

#include <cstdint>

#include "settings/sheet_settings.h"

namespace wks {

SettingsVerdict ReadStyleRecord(SheetSettings* context);

} // namespace wks
