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

SettingsVerdict Done(SheetSettings* context) {
    ConsumeRecord(context);
    return SettingsVerdict::GoOn;
}

} // namespace

SettingsVerdict ReadSheetExtent(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    context->columnCount = record.u16(8) + 1u;
    context->rowCount = record.u16(10) + 1u;
    return Done(context);
}

SettingsVerdict ReadDefaultColumnWidth(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    const uint32_t characters = record.u16(10);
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
    if (record.u8(5) == 0) context->columnWidths[record.u8(4)] = record.u8(6) * kUnitsPerCharacter;
    return Done(context);
}

SettingsVerdict CheckFileVersion(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    const uint32_t version = (record.u8(5) >> 2) & 7u;
    context->versionRecordSeen = true;
    context->version = version;
    ConsumeRecord(context);
    return version < kFirstReadableVersion ? SettingsVerdict::Refuse : SettingsVerdict::GoOn;
}

SettingsVerdict ReadPageSetup(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    context->margins[2] = record.u16(4);
    context->margins[3] = record.u16(6);
    context->margins[0] = record.u16(8);
    context->margins[1] = record.u16(10);
    context->orientation = record.u16(26) == 0 ? 1u : 2u;
    return Done(context);
}

SettingsVerdict ReadSheetFlags(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    for (uint32_t i = 0; i < 3; ++i) context->sheetFlags[i] = record.u16(4 + 2 * i) != 0 ? 1u : 0u;
    return Done(context);
}

SettingsVerdict ReadRowHeight(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    auto* entry = static_cast<wks::RowHeightEntry*>(
        wks::HostAllocate(context->host, sizeof(wks::RowHeightEntry)));
    if (entry != nullptr) {
        entry->next = context->rowHeights;
        entry->row = record.u16(4) + 1u;
        entry->height = record.u16(6) & kLengthMask;
        context->rowHeights = entry;
    }
    return Done(context);
}

SettingsVerdict ReadDefaultRowHeight(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    context->defaultRowHeight = record.u16(4);
    return Done(context);
}

SettingsVerdict ReadColumnWidth(SheetSettings* context) {
    if (BodyTooShort(context)) return Done(context);
    RecordView record(context);
    const uint32_t column = record.u16(4);
    if (column < wks::kColumnTableSize) context->columnWidths[column] = record.u16(6) & kLengthMask;
    return Done(context);
}

} // namespace wks
