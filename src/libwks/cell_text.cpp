// A number's text on demand: what the reading renders for a number or formula cell, for a
// caller that opened the sheet without the number texts and wants a few of them after all.
#include <cstring>

#include "elements/cell_records.h"
#include "elements/cell_value_text.h"
#include "format/format_cell_value.h"
#include "libwks/library_sheet.h"
#include "settings/sheet_settings.h"

namespace {

using namespace wks;

static_assert(WKS_NUMBER_TEXT_ROOM == kFormatBufferSize, "the room wks.h promises");
static_assert(WKS_FORMAT_GENERAL == kFormatGeneral, "the unstyled record's code");

// Whether style is a record of this sheet, found by its address alone: a pointer from
// elsewhere is never read.
bool IsSheetStyle(const wks_sheet* sheet, const wks_style* style) {
    if (style == nullptr) return false;
    if (style == &sheet->unstyled || style == sheet->lastStyle) return true;
    for (uint32_t i = 0; i < sheet->styleRecordCapacity; ++i) {
        if (sheet->styleRecords[i] == style) return true;
    }
    return false;
}

} // namespace

extern "C" {

WKS_API wks_status wks_cell_render_text(const wks_sheet* sheet, const wks_cell* cell, char* buffer,
                                        size_t size, uint32_t* length) {
    if (sheet == nullptr || cell == nullptr || buffer == nullptr) return WKS_BAD_ARGUMENT;
    if (cell->type != WKS_CELL_NUMBER && cell->type != WKS_CELL_FORMULA) return WKS_BAD_ARGUMENT;
    if (cell->column < 1 || cell->column > kColumnTableSize) return WKS_BAD_ARGUMENT;
    if (!IsSheetStyle(sheet, cell->style)) return WKS_BAD_ARGUMENT;
    // The record holds the style's format code and decimals as the reading took them (the
    // unstyled record the general form's), so the formatter is given what it was given then.
    const CellFormat format{cell->style->format_code, cell->style->decimals};
    const WksSheet* context = sheet->context;
    char text[kFormatBufferSize];
    const RenderedValue rendered = FormatCellValue(SheetFormatLocale(context), &format, cell->value,
                                                   FormatterWidth(context, cell->column), text);
    if (length != nullptr) *length = rendered.length;
    if (size < size_t{rendered.length} + 1) return WKS_BAD_ARGUMENT;
    std::memcpy(buffer, text, rendered.length);
    buffer[rendered.length] = '\0';
    return WKS_OK;
}

} // extern "C"
