#include "libwks/style_records.h"

#include <cstdint>
#include <cstring>

#include "libwks/library_font.h"
#include "settings/palette.h"

namespace wks {

namespace {

// Most sheets name a handful of styles: the first table serves them without growing.
constexpr uint32_t kFirstTableSlots = 16;

// Room in the table for the slot of number, the new slots null; false when the allocator
// gave none.
bool GrowTable(wks_sheet* sheet, uint32_t number) {
    // Doubling from the first size up to the number, counted wide: a number near the top of
    // 32 bits (a file names its styles by a counter) cannot wrap the table's size.
    uint64_t slots = sheet->styleRecordCapacity == 0 ? kFirstTableSlots
                                                     : uint64_t{sheet->styleRecordCapacity} * 2;
    while (slots <= number) slots *= 2;
    if (slots > UINT32_MAX || slots > SIZE_MAX / sizeof(wks_style*)) {
        sheet->outOfMemory = true;
        return false;
    }
    auto* table = static_cast<wks_style**>(
        LibraryAllocate(sheet, static_cast<size_t>(slots) * sizeof(wks_style*)));
    if (table == nullptr) return false;
    const uint32_t kept = sheet->styleRecordCapacity;
    if (kept != 0) std::memcpy(table, sheet->styleRecords, kept * sizeof(wks_style*));
    for (uint64_t i = kept; i < slots; ++i) table[i] = nullptr;
    LibraryRelease(sheet, sheet->styleRecords);
    sheet->styleRecords = table;
    sheet->styleRecordCapacity = static_cast<uint32_t>(slots);
    return true;
}

} // namespace

void SetUnstyledRecord(wks_sheet* sheet) {
    wks_style& record = sheet->unstyled;
    std::memset(&record, 0, sizeof(record));
    record.format_code = WKS_FORMAT_GENERAL;
    record.decimals = WKS_UNSTYLED_DECIMALS;
    record.shade_colour = kNoColour;
    record.number = WKS_NO_STYLE;
}

const wks_style* MakeStyleRecord(wks_sheet* sheet, const CellStyle& style) {
    if (style.number >= sheet->styleRecordCapacity && !GrowTable(sheet, style.number))
        return nullptr;
    auto* record = static_cast<wks_style*>(LibraryAllocate(sheet, sizeof(wks_style)));
    if (record == nullptr) return nullptr;
    // Whole, the fields a style does not set included: the record is read as it stands.
    std::memset(record, 0, sizeof(*record));
    record->format_code = style.formatCode;
    record->decimals = style.decimals;
    record->shade_colour = style.shadeColour;
    record->has_border = static_cast<int32_t>(style.hasBorder);
    if (style.hasBorder != 0) {
        for (uint32_t side = 0; side < 4; ++side) {
            record->borders[side].style = style.borders[side].style;
            record->borders[side].colour = style.borders[side].colour;
        }
    }
    record->has_font = style.hasFont;
    if (style.hasFont != 0) CopyFont(style.fontBlock, &record->font);
    record->number = style.number;
    sheet->styleRecords[style.number] = record;
    return record;
}

void ReleaseStyleRecords(wks_sheet* sheet) {
    for (uint32_t i = 0; i < sheet->styleRecordCapacity; ++i)
        LibraryRelease(sheet, sheet->styleRecords[i]);
    LibraryRelease(sheet, sheet->styleRecords);
    sheet->styleRecords = nullptr;
    sheet->styleRecordCapacity = 0;
}

} // namespace wks
