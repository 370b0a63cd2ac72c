// The formatter as a cell asks for it: the number format of the cell's style, or none, and
// the locale, into a buffer the caller gives. It knows nothing of sheets, styles' storage or
// allocation: where the text goes and what colour it takes are the caller's.
#pragma once

#include <cstdint>

#include "format/render_value.h"

namespace wks {

// The two fields of a style the formatter reads.
struct CellFormat {
    int32_t formatCode;
    uint32_t decimals;
};

// The format of a cell without a style: the general form with two decimals.
inline constexpr CellFormat kUnstyledFormat = {kFormatGeneral, 2};

// Renders value under format (null for a cell without a style) into out, kFormatBufferSize
// bytes, NUL-terminated. width is the column's formatter width. Inline: every numeric cell
// comes through here, and a call of its own would cost more than the choice it makes.
inline RenderedValue FormatCellValue(const FormatLocale& locale, const CellFormat* format,
                                     double value, int32_t width, char* out) {
    const CellFormat& used = format != nullptr ? *format : kUnstyledFormat;
    return RenderCellValue(locale, used.formatCode, used.decimals, value, width, out);
}

} // namespace wks
