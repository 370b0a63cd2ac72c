#pragma once

#include "sheet/sheet_context.h"

namespace wks {

// The currency symbol, separators and designators of the user's settings.
void ReadLocaleSettings(WksSheet* context);
// The month names of the module's string table, the built-in names where it has none.
void ReadMonthNames(WksSheet* context);

} // namespace wks
