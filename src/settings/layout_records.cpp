// Sheet extent, column widths, row heights, page setup, sheet flags and the version check.
#include "settings/layout_records.h"

#include "host/host_calls.h"
#include "records/record_reader.h"
#include "records/record_table.h"
#include "records/record_view.h"

namespace wks {

namespace {

// One character of column width in the elements' length unit.
constexpr uint32_t kUnitsPerCharacter = 96;
// A default column width record of this many characters changes nothing.
constexpr uint32_t kUnchangedDefaultChars = 10;
// The oldest file version the reader accepts.
constexpr uint32_t kFirstReadableVersion = 3;
// Width and height words keep a flag in bit 15.
constexpr uint32_t kLengthMask = 0x7FFF;

// Field offsets from the record's first byte, by record.
namespace extent {
constexpr uint32_t kLastColumn = 8;
constexpr uint32_t kLastRow = 10;
} // namespace extent
namespace default_width {
constexpr uint32_t kCharacters = 10;
} // namespace default_width
namespace width_in_chars {
constexpr uint32_t kColumn = 4;
constexpr uint32_t kHidden = 5; // 0 for a column shown
constexpr uint32_t kCharacters = 6;
} // namespace width_in_chars
namespace version {
constexpr uint32_t kVersionByte = 5; // the version in bits 2 to 4
constexpr uint32_t kVersionShift = 2;
constexpr uint32_t kVersionMask = 7;
} // namespace version
namespace page_setup {
constexpr uint32_t kTopMargin = 4;
constexpr uint32_t kBottomMargin = 6;
constexpr uint32_t kLeftMargin = 8;
constexpr uint32_t kRightMargin = 10;
constexpr uint32_t kLandscape = 26; // 0 for portrait
} // namespace page_setup
namespace sheet_flags {
constexpr uint32_t kFirstFlag = 4; // three 16-bit words
constexpr uint32_t kFlagCount = 3;
} // namespace sheet_flags
namespace row_height {
constexpr uint32_t kRow = 4;
constexpr uint32_t kHeight = 6;
} // namespace row_height
namespace default_height {
constexpr uint32_t kHeight = 4;
} // namespace default_height
namespace column_width {
constexpr uint32_t kColumn = 4;
constexpr uint32_t kWidth = 6;
} // namespace column_width

// The margins' slots in the sheet, as the sheet description delivers them.
constexpr uint32_t kLeftSlot = 0;
constexpr uint32_t kRightSlot = 1;
constexpr uint32_t kTopSlot = 2;
constexpr uint32_t kBottomSlot = 3;
constexpr uint32_t kPortrait = 1;
constexpr uint32_t kLandscapeOrientation = 2;

SettingsVerdict Done(SheetSettings* context) {
    ConsumeRecord(context);
    return SettingsVerdict::GoOn;
}

} // namespace

SettingsVerdict ReadSheetExtent(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    context->columnCount = record.u16(extent::kLastColumn) + 1u;
    context->rowCount = record.u16(extent::kLastRow) + 1u;
    context->extentRecordSeen = true;
    return Done(context);
}

SettingsVerdict ReadDefaultColumnWidth(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    const uint32_t characters = record.u16(default_width::kCharacters);
    if (characters != kUnchangedDefaultChars) {
        context->defaultColumnWidth = characters * kUnitsPerCharacter;
        // Only columns still at the built-in default follow; the comparison is with that
        // default, not with the width an earlier record set.
        for (uint32_t& width : context->columnWidths) {
            if (width == wks::kDefaultColumnWidth) width = context->defaultColumnWidth;
        }
    }
    return Done(context);
}

SettingsVerdict ReadColumnWidthInChars(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    static_assert(kColumnTableSize > UINT8_MAX, "a slot for every column byte");
    if (record.u8(width_in_chars::kHidden) == 0) {
        context->columnWidths[record.u8(width_in_chars::kColumn)] =
            record.u8(width_in_chars::kCharacters) * kUnitsPerCharacter;
    }
    return Done(context);
}

SettingsVerdict CheckFileVersion(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    const uint32_t version =
        (record.u8(version::kVersionByte) >> version::kVersionShift) & version::kVersionMask;
    context->versionRecordSeen = true;
    context->version = version;
    ConsumeRecord(context);
    return version < kFirstReadableVersion ? SettingsVerdict::Refuse : SettingsVerdict::GoOn;
}

SettingsVerdict ReadPageSetup(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    context->margins[kTopSlot] = record.u16(page_setup::kTopMargin);
    context->margins[kBottomSlot] = record.u16(page_setup::kBottomMargin);
    context->margins[kLeftSlot] = record.u16(page_setup::kLeftMargin);
    context->margins[kRightSlot] = record.u16(page_setup::kRightMargin);
    context->orientation =
        record.u16(page_setup::kLandscape) == 0 ? kPortrait : kLandscapeOrientation;
    return Done(context);
}

SettingsVerdict ReadSheetFlags(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    for (uint32_t i = 0; i < sheet_flags::kFlagCount; ++i) {
        context->sheetFlags[i] = record.u16(sheet_flags::kFirstFlag + 2 * i) != 0 ? 1u : 0u;
    }
    return Done(context);
}

SettingsVerdict ReadRowHeight(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    auto* entry = static_cast<wks::RowHeightEntry*>(
        wks::HostAllocate(context->host, sizeof(wks::RowHeightEntry)));
    if (entry != nullptr) {
        entry->next = context->rowHeights;
        entry->row = record.u16(row_height::kRow) + 1u;
        entry->height = record.u16(row_height::kHeight) & kLengthMask;
        context->rowHeights = entry;
    }
    return Done(context);
}

SettingsVerdict ReadDefaultRowHeight(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    context->defaultRowHeight = record.u16(default_height::kHeight);
    return Done(context);
}

SettingsVerdict ReadColumnWidth(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    const uint32_t column = record.u16(column_width::kColumn);
    if (column < wks::kColumnTableSize) {
        context->columnWidths[column] = record.u16(column_width::kWidth) & kLengthMask;
    }
    return Done(context);
}

} // namespace wks
