// Copies of texts for the host, made through the sheet's text allocator: the host owns them
// and the module never frees one.
#pragma once

#include <cstdint>

#include "sheet/sheet_context.h"

namespace wks {

// Copies text into a buffer from the sheet's text allocator; null when it gives none.
const char* DupText(WksSheet* context, const char* text);
// The same for a text of known length that need not be terminated.
const char* DupTextN(WksSheet* context, const char* text, uint32_t length);

} // namespace wks
