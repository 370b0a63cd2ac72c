/*
 * Gives a numeric cell its text and colour in one of three ways: colour alone, text rendered into
 * the buffer the sheet names, or text rendered locally and then duplicated. Each path turns the
 * cell red where the format and value ask for it and otherwise leaves the colour alone.
 */
#include "elements/cell_value_text.h"

#include "format/format_cell_value.h"
#include "sheet/dup_text.h"

namespace wks {

namespace {
constexpr uint32_t kRed = 0x0000FF;
} // namespace

FormatLocale SheetFormatLocale(const WksSheet* context) {
    return {context->currencyChar, context->thousandsChar, context->decimalChar,
            context->amText,       context->pmText,        context->monthNames};
}

void SetCellValueText(WksSheet* context, WksCell* cell, double value, int32_t width) {
    const CellStyle* style = context->currentStyle;
    if (context->skipNumberTexts) {
        // No rendering takes place here to report the colour, so it is asked for on its own.
        if (style != nullptr && TurnsRed(style->formatCode, value)) cell->textColour = kRed;
        cell->text = nullptr;
        return;
    }
    CellFormat format{};
    const CellFormat* styled = nullptr;
    if (style != nullptr) {
        format = {style->formatCode, style->decimals};
        styled = &format;
    }
    const FormatLocale locale = SheetFormatLocale(context);
    // The cell points straight into this buffer, so its text lasts only until the buffer is next
    // written.
    if (char* kept = context->numberTextBuffer) {
        const RenderedValue rendered = FormatCellValue(locale, styled, value, width, kept);
        if (rendered.turnRed) cell->textColour = kRed;
        context->numberTextLength = rendered.length;
        cell->text = rendered.length != 0 ? kept : nullptr;
        return;
    }
    char text[kFormatBufferSize];
    const RenderedValue rendered = FormatCellValue(locale, styled, value, width, text);
    if (rendered.turnRed) cell->textColour = kRed;
    cell->text = rendered.length != 0 ? DupTextN(context, text, rendered.length) : nullptr;
}

} // namespace wks
