// What each phase does with a record type: the header scan's action and settings handler,
// and the cell handler of the element stream. Row for row beside the record table, so one
// lookup of a type finds its name, its shortest body and its handlers.
#pragma once

#include <cstdint>

#include "records/record_table.h"
#include "settings/sheet_settings.h"
#include "sheet/sheet_context.h"

namespace wks {

enum class ScanAction : uint8_t {
    Skip,   // consumed unread
    Handle, // its settings handler reads it
    Stop,   // a cell: the scan ends with it current and unconsumed
    Fail,   // the end-of-file record: the open fails
};

using SettingsHandler = SettingsVerdict (*)(SheetSettings* settings);

// What a cell handler made of its record.
enum class CellOutcome : uint8_t {
    Element,   // the element is filled
    NoElement, // the record yields none (too short, a special value without a mark, ...)
};
using CellHandler = CellOutcome (*)(WksSheet* sheet, WksOutputElement* element);

struct RecordHandlers {
    uint32_t type;
    ScanAction scan;
    SettingsHandler settings; // with ScanAction::Handle
    CellHandler cell;         // null: skipped in the cell phase
};

extern const RecordHandlers kRecordHandlers[kRecordTypeCount];

// The handlers of a type, or null for a type the reader gives no meaning.
inline const RecordHandlers* FindRecordHandlers(uint32_t type) {
    const size_t row = FindRecordRow(type);
    return row != kNoRecordRow ? &kRecordHandlers[row] : nullptr;
}

} // namespace wks
