// A locale value as the Windows profile would hand it to the module: Windows-1252 bytes.
#pragma once

#include <cstdint>

namespace wks {

// Converts value, text in the character set codeset (as nl_langinfo(CODESET) names it), to
// Windows-1252 in buffer, cut to size bytes with its NUL. Each character becomes its byte;
// the narrow and thin spaces become the no-break space. whole: the value is a designator,
// usable only when every character has a byte; otherwise it is cut before the first
// character that has none. Returns the bytes written, 0 when the value counts as absent
// (empty, or no byte for its first character).
uint32_t LocaleValueToWindows1252(const char* value, const char* codeset, bool whole, char* buffer,
                                  uint32_t size);

} // namespace wks
