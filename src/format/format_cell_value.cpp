// The cell side of the formatter: the current style's format, the sheet's locale, and the
// finished text handed to the host.
#include "elements/cell_handlers.h"
#include "format/render_value.h"

namespace wks {

namespace {
constexpr uint32_t kDefaultDecimals = 2;
constexpr uint32_t kRed = 0x0000FF;
} // namespace

int32_t FormatCellValue(SheetContext* context, WksCell* cell, double value, int32_t width) {
    const StyleEntry* style = context->currentStyle;
    const int32_t code = style != nullptr ? style->formatCode : kFormatGeneral;
    const uint32_t decimals = style != nullptr ? style->decimals : kDefaultDecimals;
    const FormatLocale locale{context->currencyChar, context->thousandsChar, context->decimalChar,
                              context->amText,       context->pmText,        context->monthNames};
    char text[kFormatBufferSize];
    const RenderedValue rendered = RenderCellValue(locale, code, decimals, value, width, text);
    if (rendered.turnRed) cell->textColour = kRed;
    cell->text = rendered.length != 0 ? DupTextN(context, text, rendered.length) : nullptr;
    return 0;
}

} // namespace wks
