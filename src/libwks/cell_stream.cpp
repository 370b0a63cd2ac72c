// The cells of a library sheet: each element the stream delivers as a cell, with the value
// its handler left beside it, the style's number format and the calendar fields.
#include <cstring>

#include "elements/read_element.h"
#include "format/calendar_fields.h"
#include "libwks/library_sheet.h"
#include "libwks/sheet_information.h"
#include "wks_version.h"

namespace {

using namespace wks;

wks_cell_type TypeOf(CellKind kind) {
    switch (kind) {
    case CellKind::Blank: return WKS_CELL_BLANK;
    case CellKind::Text: return WKS_CELL_TEXT;
    case CellKind::Number: return WKS_CELL_NUMBER;
    case CellKind::Formula: return WKS_CELL_FORMULA;
    case CellKind::NotAvailable:
    case CellKind::Error: break;
    }
    return WKS_CELL_ERROR;
}

void SetCalendar(wks_cell* cell) {
    const CalendarFields fields = SplitCalendarFields(cell->format_code, cell->value);
    cell->calendar = fields.kind == CalendarKind::Date   ? WKS_CALENDAR_DATE
                     : fields.kind == CalendarKind::Time ? WKS_CALENDAR_TIME
                                                         : WKS_CALENDAR_NONE;
    cell->calendar_valid = fields.valid ? 1 : 0;
    cell->year = fields.year;
    cell->month = fields.month;
    cell->day = fields.day;
    cell->hour = fields.hour;
    cell->minute = fields.minute;
    cell->second = fields.second;
}

void CopyStyle(const WksCell& from, wks_cell* to) {
    to->align_flags = from.alignFlags;
    to->text_colour = from.textColour;
    to->shade_colour = from.shadeColour;
    to->has_border = static_cast<int32_t>(from.hasBorder);
    for (uint32_t i = 0; i < 4; ++i) {
        to->borders[i].style = from.borders[i].style;
        to->borders[i].colour = from.borders[i].colour;
    }
    to->has_font = static_cast<int32_t>(from.hasFont);
    std::memcpy(to->font.face, from.fontBlock.faceName, sizeof(to->font.face));
    to->font.face[sizeof(to->font.face) - 1] = '\0';
    to->font.size = from.fontBlock.size;
    std::memcpy(to->font.style_flags, from.fontBlock.styleFlags, sizeof(to->font.style_flags));
    to->font.pitch_and_family = from.fontBlock.pitchAndFamily;
}

void FillCell(const wks_sheet* sheet, wks_cell* cell) {
    const WksSheet* context = sheet->context;
    const WksCell& element = sheet->element.cell;
    std::memset(cell, 0, sizeof(*cell));
    cell->column = element.column;
    cell->row = element.row;
    const CellValue& value = context->cellValue;
    cell->type = TypeOf(value.kind);
    if (value.kind == CellKind::NotAvailable) cell->error = WKS_ERROR_NA;
    if (value.kind == CellKind::Error) cell->error = WKS_ERROR_ERR;
    const CellStyle* style = context->currentStyle;
    cell->format_code = style != nullptr ? style->formatCode : WKS_FORMAT_GENERAL;
    cell->decimals = style != nullptr ? style->decimals : WKS_UNSTYLED_DECIMALS;
    if (value.kind == CellKind::Number || value.kind == CellKind::Formula) {
        cell->value = value.number;
        SetCalendar(cell);
    }
    cell->text = element.text;
    cell->text_length =
        element.text != nullptr ? static_cast<uint32_t>(std::strlen(element.text)) : 0;
    CopyStyle(element, cell);
}

// The element stream's next cell into sheet->element; the status of its end otherwise.
wks_status ReadNextCell(wks_sheet* sheet) {
    if (sheet->cellPending) {
        sheet->cellPending = false;
        return WKS_OK;
    }
    ArenaReset(sheet, &sheet->cellTexts);
    if (ReadElement(sheet->context, &sheet->element) != 0) return EndStatus(sheet);
    // A text the allocator could not give would reach the caller as a cell without one.
    return sheet->outOfMemory ? WKS_OUT_OF_MEMORY : WKS_OK;
}

} // namespace

extern "C" {

WKS_API wks_status wks_next_cell(wks_sheet* sheet, wks_cell* cell) {
    if (sheet == nullptr || cell == nullptr) return WKS_BAD_ARGUMENT;
    if (sheet->ended != WKS_OK) return sheet->ended;
    const wks_status status = ReadNextCell(sheet);
    if (status != WKS_OK) {
        sheet->ended = status;
        return status;
    }
    FillCell(sheet, cell);
    return WKS_OK;
}

WKS_API const wks_sheet_info* wks_get_sheet_info(const wks_sheet* sheet) {
    return sheet != nullptr ? &sheet->info : nullptr;
}

WKS_API int wks_sheet_errno(const wks_sheet* sheet) {
    return sheet != nullptr && sheet->ended == WKS_IO_ERROR ? sheet->source.failure : 0;
}

WKS_API const char* wks_version(void) { return WKS_VERSION_STRING; }

} // extern "C"
