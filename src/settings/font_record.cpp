// Font records: one FontEntry each, numbered in the order they are stored.
#include "settings/font_record.h"

#include "records/record_reader.h"
#include "records/record_table.h"
#include "records/record_view.h"
#include "settings/numbered_entry.h"
#include "settings/palette.h"

namespace wks {

namespace {

// Field offsets from the record's first byte.
constexpr uint32_t kAttributesOffset = 4; // style flags in bits 0 to 3, colour index in 4 to 7
constexpr uint32_t kFaceNameOffset = 6;
constexpr uint32_t kPitchAndFamilyOffset = 38;
constexpr uint32_t kSizeOffset = 40; // in half points
constexpr uint32_t kColourShift = 4;
constexpr uint32_t kColourMask = 15;
constexpr uint32_t kFaceNameField = sizeof(WksFontBlock::faceName);

} // namespace

SettingsVerdict ReadFontRecord(SheetSettings* context) {
    // A short record takes no entry and so no number.
    if (wks::BodyTooShort(context)) {
        wks::ConsumeRecord(context);
        return SettingsVerdict::GoOn;
    }
    wks::RecordView record(context);
    wks::FontEntry* entry =
        wks::PushNumberedEntry(context->host, context->fonts, &context->fontIndex);
    if (entry != nullptr) {
        const uint8_t attributes = record.u8(kAttributesOffset);
        for (uint32_t i = 0; i < 4; ++i) entry->block.styleFlags[i] = (attributes >> i) & 1u;
        entry->colour = wks::ColourOr(attributes >> kColourShift & kColourMask, wks::kBlack);
        // A name that fills its field without a terminator is cut to leave room for one.
        uint32_t nameLength = record.textLength(kFaceNameOffset);
        if (nameLength > kFaceNameField - 1) nameLength = kFaceNameField - 1;
        record.copy(kFaceNameOffset, nameLength, entry->block.faceName);
        entry->block.size = record.u16(kSizeOffset) >> 1;
        entry->block.pitchAndFamily = record.u8(kPitchAndFamilyOffset);
        entry->block.reserved = 0;
    }
    wks::ConsumeRecord(context);
    return SettingsVerdict::GoOn;
}

} // namespace wks
