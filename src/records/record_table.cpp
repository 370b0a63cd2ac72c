/*
 * Maps a record type number to its row of scan action, handlers and minimum body, through an index
 * computed at compile time. The settings handlers sit on the kHandle rows, and each kStop row has
 * a cell handler instead. BuildIndex turns the row order into slot values, so rows may be added or
 * moved without editing any number by hand.
 */
#include "records/record_table.h"

#include "elements/cell_handlers.h"
#include "settings/settings_handlers.h"

namespace wks {

namespace {
constexpr ScanAction kSkip = ScanAction::Skip;
constexpr ScanAction kHandle = ScanAction::Handle;
constexpr ScanAction kStop = ScanAction::Stop;
constexpr ScanAction kFail = ScanAction::Fail;
} // namespace

// The last column counts body bytes without the 4-byte header, while handlers use offsets that
// include it: the font handler's furthest read is two bytes at offset 40, ending at 42, hence 38.
// The late text cell is skipped by the scan yet still has a cell handler.
constexpr RecordKind kRecordKinds[] = {
    // type    name                         scan     settings handler        cell handler           body
    {0x0001, "end of file",                 kFail,   nullptr,                nullptr,               0},
    {0x0006, "sheet extent",                kHandle, ReadSheetExtent,        nullptr,               8},
    {0x0007, "default column width",        kHandle, ReadDefaultColumnWidth, nullptr,               8},
    {0x0008, "column width in characters",  kHandle, ReadColumnWidthInChars, nullptr,               3},
    {0x000C, "blank cell",                  kStop,   nullptr,                ReadBlankCell,         6},
    {0x000E, "number cell",                 kStop,   nullptr,                ReadNumberCell,        14},
    {0x000F, "text cell",                   kStop,   nullptr,                ReadTextCell,          7},
    {0x0010, "formula cell",                kStop,   nullptr,                ReadFormulaCell,       14},
    {0x0033, "text cell (late)",            kSkip,   nullptr,                ReadTextCell,          7},
    {0x0036, "text continuation",           kSkip,   nullptr,                nullptr,               6},
    {0x0039, "text continuation",           kSkip,   nullptr,                nullptr,               6},
    {0x5405, "version",                     kHandle, CheckFileVersion,       nullptr,               2},
    {0x5423, "page setup",                  kHandle, ReadPageSetup,          nullptr,               24},
    {0x5434, "formula cell",                kStop,   nullptr,                ReadFormulaCell,       14},
    {0x5450, "sheet flags",                 kHandle, ReadSheetFlags,         nullptr,               6},
    {0x5456, "font",                        kHandle, ReadFontRecord,         nullptr,               38},
    {0x545A, "style",                       kHandle, ReadStyleRecord,        nullptr,               10},
    {0x545B, "compact number cell",         kStop,   nullptr,                ReadCompactNumberCell, 10},
    {0x5465, "row height",                  kHandle, ReadRowHeight,          nullptr,               4},
    {0x5466, "default row height",          kHandle, ReadDefaultRowHeight,   nullptr,               2},
    {0x546B, "column width",                kHandle, ReadColumnWidth,        nullptr,               4},
};
const size_t kRecordKindCount = sizeof(kRecordKinds) / sizeof(kRecordKinds[0]);

namespace {

constexpr RecordKindIndex BuildIndex() {
    // Zero-filled, so a type without a row keeps slot 0.
    RecordKindIndex index{};
    for (size_t i = 0; i < sizeof(kRecordKinds) / sizeof(kRecordKinds[0]); ++i) {
        const uint32_t type = kRecordKinds[i].type;
        if (type < kCommonTypes) {
            // Stored one up because row 0 is a real row. If a type were listed twice, the later
            // row would win.
            index.common[type] = static_cast<uint8_t>(i + 1);
        } else {
            // Type 0x545B is row 17, so own[0x5B] becomes 18.
            index.own[type - kOwnTypesBase] = static_cast<uint8_t>(i + 1);
        }
    }
    return index;
}

} // namespace

// Being constexpr, this makes a type that falls outside both arrays a compile error rather than a
// stray write.
constexpr RecordKindIndex kRecordKindIndex = BuildIndex();

} // namespace wks
