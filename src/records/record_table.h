// The one table of the record types the reader gives a meaning: each type's name and the
// shortest body its handler reads. Types not in it are skipped in both phases. What each
// phase does with a type is the handler table's, which lives beside the handlers it names
// and keeps the rows of this one in the same order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/record_cursor.h"

namespace wks {

struct RecordType {
    uint32_t type;
    const char* name;
    // The body its handler needs. A shorter record is consumed and ignored: a settings
    // record changes nothing, a cell yields no element, a continuation is not joined.
    uint32_t minBody;
};

// clang-format off
inline constexpr RecordType kRecordTypes[] = {
    // type    name                          body
    {0x0001, "end of file",                  0},
    {0x0006, "sheet extent",                 8},
    {0x0007, "default column width",         8},
    {0x0008, "column width in characters",   3},
    {0x000C, "blank cell",                   6},
    {0x000E, "number cell",                  14},
    {0x000F, "text cell",                    7},
    {0x0010, "formula cell",                 14},
    {0x0033, "text cell (late)",             7},
    {0x0036, "text continuation",            6},
    {0x0039, "text continuation",            6},
    {0x5405, "version",                      2},
    {0x5423, "page setup",                   24},
    {0x5434, "formula cell",                 14},
    {0x5450, "sheet flags",                  6},
    {0x5456, "font",                         38},
    {0x545A, "style",                        10},
    {0x545B, "compact number cell",          10},
    {0x5465, "row height",                   4},
    {0x5466, "default row height",           2},
    {0x546B, "column width",                 4},
};
// clang-format on
inline constexpr size_t kRecordTypeCount = sizeof(kRecordTypes) / sizeof(kRecordTypes[0]);

// Every type in the table is either a small common type or one of the program's own
// types just above 0x5400, so two direct-mapped slots find any of them in one step.
constexpr uint32_t kCommonTypes = 64;
constexpr uint32_t kOwnTypesBase = 0x5400;
constexpr uint32_t kOwnTypes = 128;

// A slot holds a row number plus one in a byte; 0 names none.
static_assert(kRecordTypeCount < 255, "a slot holds a row number in one byte");

struct RecordTypeIndex {
    uint8_t common[kCommonTypes];
    uint8_t own[kOwnTypes];
};

constexpr RecordTypeIndex BuildRecordTypeIndex() {
    RecordTypeIndex index{};
    for (size_t i = 0; i < kRecordTypeCount; ++i) {
        const uint32_t type = kRecordTypes[i].type;
        if (type < kCommonTypes) {
            index.common[type] = static_cast<uint8_t>(i + 1);
        } else {
            index.own[type - kOwnTypesBase] = static_cast<uint8_t>(i + 1);
        }
    }
    return index;
}

inline constexpr RecordTypeIndex kRecordTypeIndex = BuildRecordTypeIndex();

// The value FindRecordRow gives a type the reader gives no meaning.
constexpr size_t kNoRecordRow = kRecordTypeCount;

// The type's row in kRecordTypes (and in the handler table), or kNoRecordRow. Inline: every
// cell record is looked up twice, by the cell loop and by its handler's length check.
inline size_t FindRecordRow(uint32_t type) {
    uint8_t slot = 0;
    if (type < kCommonTypes) {
        slot = kRecordTypeIndex.common[type];
    } else if (type >= kOwnTypesBase && type < kOwnTypesBase + kOwnTypes) {
        slot = kRecordTypeIndex.own[type - kOwnTypesBase];
    }
    return slot != 0 ? slot - 1u : kNoRecordRow;
}

// Whether the current record's body is shorter than the fields its type's handler reads.
// Each handler asks this first, so a record that reaches it by any road is safe.
inline bool BodyTooShort(const RecordCursor* cursor) {
    const size_t row = FindRecordRow(cursor->recordType);
    return row != kNoRecordRow && cursor->recordLength < kRecordTypes[row].minBody;
}

// Record types the handlers name, as the table writes them.
constexpr uint32_t kTextContinuationType = 0x0036;
constexpr uint32_t kTextContinuation2Type = 0x0039;

} // namespace wks
