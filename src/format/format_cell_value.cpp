// The cell side of the formatter: a style's format or the unstyled one.
#include "format/format_cell_value.h"

namespace wks {

namespace {
constexpr CellFormat kUnstyledFormat = {kFormatGeneral, 2};
} // namespace

RenderedValue FormatCellValue(const FormatLocale& locale, const CellFormat* format, double value,
                              int32_t width, char* out) {
    const CellFormat& used = format != nullptr ? *format : kUnstyledFormat;
    return RenderCellValue(locale, used.formatCode, used.decimals, value, width, out);
}

} // namespace wks
