// The cells of a library sheet: each element the stream delivers as a cell, with the value
// its handler left beside it, its style's record and the calendar fields.
#include <cstring>
#include <iterator>

#include "base/assert.h"
#include "elements/read_element.h"
#include "format/calendar_fields.h"
#include "format/format_code.h"
#include "libwks/library_sheet.h"
#include "libwks/sheet_information.h"
#include "libwks/style_records.h"
#include "wks_version.h"

namespace {

using namespace wks;

// The typed cell's type and error for each kind of the core's cell, in CellKind's order: one
// load each, where a switch and a choice cost a dozen instructions on every cell.
struct KindFields {
    int32_t type;
    int32_t error;
};
constexpr KindFields kKindFields[] = {
    {WKS_CELL_BLANK, WKS_ERROR_NONE},  {WKS_CELL_TEXT, WKS_ERROR_NONE},
    {WKS_CELL_NUMBER, WKS_ERROR_NONE}, {WKS_CELL_FORMULA, WKS_ERROR_NONE},
    {WKS_CELL_ERROR, WKS_ERROR_NA},    {WKS_CELL_ERROR, WKS_ERROR_ERR},
};
static_assert(std::size(kKindFields) == static_cast<size_t>(CellKind::Error) + 1,
              "a row for every kind, Error last");

const KindFields& FieldsOf(CellKind kind) {
    WKS_ASSERT(kind <= CellKind::Error);
    return kKindFields[static_cast<size_t>(kind)];
}

void ClearCalendar(wks_cell* cell) {
    cell->calendar = WKS_CALENDAR_NONE;
    cell->calendar_valid = 0;
    cell->year = cell->month = cell->day = 0;
    cell->hour = cell->minute = cell->second = 0;
}

// A number's calendar fields under its format code.
void SetCalendar(wks_cell* cell, int32_t code) {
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

// False when the record of the cell's style could not be made: the cell is then not given.
bool FillCell(wks_sheet* sheet, wks_cell* cell) {
    const WksSheet* context = sheet->context;
    const CellStyle* style = context->currentStyle;
    const wks_style* record = StyleRecordFor(sheet, style);
    if (record == nullptr) return false;
    sheet->lastStyle = record;
    const WksCell& element = sheet->element.cell;
    cell->column = element.column;
    cell->row = element.row;
    const CellValue& value = context->cellValue;
    const KindFields& kind = FieldsOf(value.kind);
    cell->type = kind.type;
    cell->error = kind.error;
    cell->style = record;
    // The element took of the style only what the cell's kind and value change.
    cell->text_colour = element.textColour;
    cell->align_flags = element.alignFlags;
    if (value.kind == CellKind::Number || value.kind == CellKind::Formula) {
        cell->value = value.number;
        SetCalendar(cell, record->format_code);
    } else {
        cell->value = 0.0;
        ClearCalendar(cell);
    }
    const char* text = element.text;
    cell->text = text;
    if (text == nullptr) {
        cell->text_length = 0;
    } else if (text == sheet->numberText) {
        cell->text_length = context->numberTextLength;
    } else if (text == sheet->lastText) {
        cell->text_length = sheet->lastTextSize - 1;
    } else {
        cell->text_length = static_cast<uint32_t>(std::strlen(text));
    }
    return true;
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
    if (!FillCell(sheet, cell)) {
        sheet->ended = WKS_OUT_OF_MEMORY;
        return WKS_OUT_OF_MEMORY;
    }
    return WKS_OK;
}

WKS_API const wks_sheet_info* wks_get_sheet_info(const wks_sheet* sheet) {
    return sheet != nullptr ? &sheet->info : nullptr;
}

WKS_API uint64_t wks_cell_block(const wks_sheet* sheet) {
    return sheet != nullptr && sheet->context != nullptr ? sheet->context->cellBlock : 0;
}

WKS_API int wks_sheet_errno(const wks_sheet* sheet) {
    return sheet != nullptr && sheet->ended == WKS_IO_ERROR ? sheet->source.failure : 0;
}

WKS_API const char* wks_version(void) { return WKS_VERSION_STRING; }

} // extern "C"
