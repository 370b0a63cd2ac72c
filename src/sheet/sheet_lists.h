#pragma once

#include "sheet/sheet_context.h"

namespace wks {

// Returns the row heights not yet delivered, the fonts, the styles and the context itself
// to the host heap. Texts are the host's and are not touched.
void FreeSheet(WksSheet* context);

} // namespace wks
