// The module's locale: the Windows `intl` settings and the module's string table, read
// through the platform layer at every open.
#pragma once

#include "sheet/sheet_context.h"

namespace wks {

// The currency symbol, separators and designators of the user's settings, and the month
// names of the string table (the built-in names where it has none).
void ReadSystemLocale(WksSheet* context);

} // namespace wks
