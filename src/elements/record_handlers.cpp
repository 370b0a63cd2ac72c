#include "elements/record_handlers.h"

#include "elements/cell_records.h"
#include "settings/font_record.h"
#include "settings/layout_records.h"
#include "settings/style_record.h"

namespace wks {

namespace {
constexpr ScanAction kSkip = ScanAction::Skip;
constexpr ScanAction kHandle = ScanAction::Handle;
constexpr ScanAction kStop = ScanAction::Stop;
constexpr ScanAction kFail = ScanAction::Fail;
} // namespace

// clang-format off
constexpr RecordHandlers kRecordHandlers[kRecordTypeCount] = {
    // type    scan     settings handler        cell handler
    {0x0001,   kFail,   nullptr,                nullptr},
    {0x0006,   kHandle, ReadSheetExtent,        nullptr},
    {0x0007,   kHandle, ReadDefaultColumnWidth, nullptr},
    {0x0008,   kHandle, ReadColumnWidthInChars, nullptr},
    {0x000C,   kStop,   nullptr,                ReadBlankCell},
    {0x000E,   kStop,   nullptr,                ReadNumberCell},
    {0x000F,   kStop,   nullptr,                ReadTextCell},
    {0x0010,   kStop,   nullptr,                ReadFormulaCell},
    {0x0033,   kSkip,   nullptr,                ReadTextCell},
    {0x0036,   kSkip,   nullptr,                nullptr},
    {0x0039,   kSkip,   nullptr,                nullptr},
    {0x5405,   kHandle, CheckFileVersion,       nullptr},
    {0x5423,   kHandle, ReadPageSetup,          nullptr},
    {0x5434,   kStop,   nullptr,                ReadFormulaCell},
    {0x5450,   kHandle, ReadSheetFlags,         nullptr},
    {0x5456,   kHandle, ReadFontRecord,         nullptr},
    {0x545A,   kHandle, ReadStyleRecord,        nullptr},
    {0x545B,   kStop,   nullptr,                ReadCompactNumberCell},
    {0x5465,   kHandle, ReadRowHeight,          nullptr},
    {0x5466,   kHandle, ReadDefaultRowHeight,   nullptr},
    {0x546B,   kHandle, ReadColumnWidth,        nullptr},
};
// clang-format on

namespace {

// A row out of step with the record table would give a type another type's handlers.
constexpr bool RowsMatchRecordTable() {
    // A row left out at the end would be zero-filled, and its type 0 would differ from any
    // non-zero type in the record table.
    for (size_t i = 0; i < kRecordTypeCount; ++i) {
        if (kRecordHandlers[i].type != kRecordTypes[i].type) return false;
    }
    return true;
}
// Checked at compile time: swapping the 0x000E and 0x000F rows stops the build instead of sending
// number cells to ReadTextCell.
static_assert(RowsMatchRecordTable(), "the handler rows follow the record table's types");

// A part that steps over a text's record steps over its continuation as over any record
// without a cell handler; one with a handler would be counted as a cell record by that part
// and not by the one that joins it to its text, and the parts' blocks would part ways.
constexpr bool ContinuationsHaveNoCellHandler() {
    for (const RecordHandlers& row : kRecordHandlers) {
        if ((row.type == kTextContinuationType || row.type == kTextContinuation2Type) &&
            row.cell != nullptr)
            return false;
    }
    return true;
}
static_assert(ContinuationsHaveNoCellHandler(), "a continuation is read with its text alone");

} // namespace

} // namespace wks
