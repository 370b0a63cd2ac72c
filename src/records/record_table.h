// The one table of record types: what the header scan does with each, which handler reads it
// in the cell phase, and the shortest body its handler reads. Types not in it are skipped
// in both phases.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheet/sheet_context.h"

namespace wks {

enum class ScanAction : uint8_t {
    Skip,   // consumed unread
    Handle, // its settings handler reads it
    Stop,   // a cell: the scan ends with it current and unconsumed
    Fail,   // the end-of-file record: the open fails
};

using SettingsHandler = int32_t (*)(SheetContext* context);
// 0: the element is filled; non-zero: the record yields no element.
using CellHandler = int32_t (*)(SheetContext* context, WksOutputElement* element);

struct RecordKind {
    uint32_t type;
    const char* name;
    ScanAction scan;
    SettingsHandler settings; // with ScanAction::Handle
    CellHandler cell;         // null: skipped in the cell phase
    // The body its handler needs. A shorter record is consumed and ignored: a settings
    // record changes nothing, a cell yields no element, a continuation is not joined.
    uint32_t minBody;
};

extern const RecordKind kRecordKinds[];
extern const size_t kRecordKindCount;

// The table's entry for a type, or null for a type the reader gives no meaning.
const RecordKind* FindRecordKind(uint32_t type);

// Whether the current record's body is shorter than the fields its type's handler reads.
// Each handler asks this first, so a record that reaches it by any road is safe.
bool BodyTooShort(const SheetContext* context);

// Record types the handlers name.
constexpr uint32_t kTextContinuationType = 54;
constexpr uint32_t kTextContinuation2Type = 57;

} // namespace wks
