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

// Every type in the table is either a small common type or one of the program's own
// types just above 0x5400, so two direct-mapped slots find any of them in one step.
constexpr uint32_t kCommonTypes = 64;
constexpr uint32_t kOwnTypesBase = 0x5400;
constexpr uint32_t kOwnTypes = 128;

// Slot k + 1 names kRecordKinds[k]; 0 names none.
struct RecordKindIndex {
    uint8_t common[kCommonTypes];
    uint8_t own[kOwnTypes];
};
extern const RecordKindIndex kRecordKindIndex;

// The table's entry for a type, or null for a type the reader gives no meaning. Inline:
// every cell record is looked up twice, by the cell loop and by its handler's length check.
inline const RecordKind* FindRecordKind(uint32_t type) {
    uint8_t slot = 0;
    if (type < kCommonTypes) {
        slot = kRecordKindIndex.common[type];
    } else if (type >= kOwnTypesBase && type < kOwnTypesBase + kOwnTypes) {
        slot = kRecordKindIndex.own[type - kOwnTypesBase];
    }
    return slot != 0 ? &kRecordKinds[slot - 1] : nullptr;
}

// Whether the current record's body is shorter than the fields its type's handler reads.
// Each handler asks this first, so a record that reaches it by any road is safe.
inline bool BodyTooShort(const SheetContext* context) {
    const RecordKind* kind = FindRecordKind(context->recordType);
    return kind != nullptr && context->recordLength < kind->minBody;
}

// Record types the handlers name.
constexpr uint32_t kTextContinuationType = 54;
constexpr uint32_t kTextContinuation2Type = 57;

} // namespace wks
