// The number formatter's portable core: turns a cell value into its text under a
// number format, with no knowledge of sheets, elements or allocation.
#pragma once

#include <cstdint>

#include "format/format_code.h"

namespace wks {

// Every text is built in a buffer of this many characters, terminator included. With at
// most 15 decimals the longest text (a currency amount of the largest double in
// parentheses) has 430 characters.
constexpr uint32_t kFormatBufferSize = 512;

// The code of a cell without a style; 1 to 27 name a form (format_code.h), anything else is
// the general form.
constexpr int32_t kFormatGeneral = Code(FormatCode::General);

// The locale characters and texts the forms use. amText, pmText and monthNames[i] may be
// null (the text allocator failed when the sheet was opened): they print as empty texts.
struct FormatLocale {
    char currencyChar;
    char thousandsChar;
    char decimalChar;
    const char* amText;
    const char* pmText;
    const char* const* monthNames; // 13 entries, slot 0 the empty text
};

struct RenderedValue {
    uint32_t length; // 0: no text
    bool turnRed;    // the value is negative under code 26 or 27
};

// Renders value under formatCode and decimals into out (kFormatBufferSize bytes),
// NUL-terminated. width is the column's stored width (32 when that is 0).
// Whether value's text under formatCode is one of the time and date forms (codes 7 to 22)
// rather than the '*' fill of a value below zero or the general form of a value whose whole
// part is no 32-bit integer.
bool RendersTimeDate(int32_t formatCode, double value);

// Whether value's text under formatCode is red: a value below zero under codes 26 and 27, as
// RenderCellValue says it; for a caller that wants the colour without the text.
bool TurnsRed(int32_t formatCode, double value);

RenderedValue RenderCellValue(const FormatLocale& locale, int32_t formatCode, uint32_t decimals,
                              double value, int32_t width, char* out);

} // namespace wks
