// The cells of a library sheet: each element the stream delivers as a cell, with the value
// its handler left beside it, the style's number format and the calendar fields.
#include <cstring>

#include "elements/read_element.h"
#include "format/calendar_fields.h"
#include "format/format_code.h"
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

void ClearCalendar(wks_cell* cell) {
    cell->calendar = WKS_CALENDAR_NONE;
    cell->calendar_valid = 0;
    cell->year = cell->month = cell->day = 0;
    cell->hour = cell->minute = cell->second = 0;
}

// A number's calendar fields under its format code.
void SetCalendar(wks_cell* cell) {
    const int32_t code = cell->format_code;
    // Most numbers are no dates: their fields are set without the split.
    if (!IsTimeCode(code) && !IsDateCode(code)) {
        ClearCalendar(cell);
        return;
    }
    const CalendarFields fields = SplitCalendarFields(code, cell->value);
    cell->calendar = fields.kind == CalendarKind::Date ? WKS_CALENDAR_DATE : WKS_CALENDAR_TIME;
    cell->calendar_valid = fields.valid ? 1 : 0;
    cell->year = fields.year;
    cell->month = fields.month;
    cell->day = fields.day;
    cell->hour = fields.hour;
    cell->minute = fields.minute;
    cell->second = fields.second;
}

void CopyFont(const WksFontBlock& from, wks_font* to) {
    static_assert(sizeof(to->face) == sizeof(from.faceName), "the face fields agree");
    std::memcpy(to->face, from.faceName, sizeof(to->face));
    to->face[sizeof(to->face) - 1] = '\0';
    to->size = from.size;
    std::memcpy(to->style_flags, from.styleFlags, sizeof(to->style_flags));
    to->pitch_and_family = from.pitchAndFamily;
}

// The style as the sheet holds it (the element took only what the cell changes: the
// alignment word with its kind's defaults, and the text colour). The font and the borders
// are copied only where they are meaningful, as the header says.
void CopyStyle(const CellStyle* style, const WksCell& element, wks_cell* to) {
    to->align_flags = element.alignFlags;
    to->text_colour = element.textColour;
    if (style == nullptr) {
        to->shade_colour = element.shadeColour;
        to->has_border = 0;
        to->has_font = 0;
        return;
    }
    to->shade_colour = style->shadeColour;
    to->has_border = static_cast<int32_t>(style->hasBorder);
    if (style->hasBorder != 0) {
        for (uint32_t i = 0; i < 4; ++i) {
            to->borders[i].style = style->borders[i].style;
            to->borders[i].colour = style->borders[i].colour;
        }
    }
    to->has_font = style->hasFont;
    if (style->hasFont != 0) CopyFont(style->fontBlock, &to->font);
}

void FillCell(const wks_sheet* sheet, wks_cell* cell) {
    const WksSheet* context = sheet->context;
    const WksCell& element = sheet->element.cell;
    cell->column = element.column;
    cell->row = element.row;
    const CellValue& value = context->cellValue;
    cell->type = TypeOf(value.kind);
    cell->error = value.kind == CellKind::NotAvailable ? WKS_ERROR_NA
                  : value.kind == CellKind::Error      ? WKS_ERROR_ERR
                                                       : WKS_ERROR_NONE;
    const CellStyle* style = context->currentStyle;
    cell->format_code = style != nullptr ? style->formatCode : WKS_FORMAT_GENERAL;
    cell->decimals = style != nullptr ? style->decimals : WKS_UNSTYLED_DECIMALS;
    if (value.kind == CellKind::Number || value.kind == CellKind::Formula) {
        cell->value = value.number;
        SetCalendar(cell);
    } else {
        cell->value = 0.0;
        ClearCalendar(cell);
    }
    const char* text = element.text;
    cell->text = text;
    if (text == nullptr) {
        cell->text_length = 0;
    } else if (text == sheet->lastText) {
        cell->text_length = sheet->lastTextSize - 1;
    } else {
        cell->text_length = static_cast<uint32_t>(std::strlen(text));
    }
    CopyStyle(style, element, cell);
}

// The element stream's next cell into sheet->element; the status of its end otherwise.
wks_status ReadNextCell(wks_sheet* sheet) {
    if (sheet->cellPending) {
        sheet->cellPending = false;
        return WKS_OK;
    }
    ArenaReset(sheet, &sheet->cellTexts);
    // The information was read at open: from here on the stream gives cells alone.
    if (ReadCellElement(sheet->context, &sheet->element) != 0) return EndStatus(sheet);
    // A read that failed while the cell was read (looking for its text's continuation)
    // may have kept part of it back, and a text the allocator could not give would reach
    // the caller as a cell without one: the cell is not given as if it were whole.
    return FailureOr(sheet, WKS_OK);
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
