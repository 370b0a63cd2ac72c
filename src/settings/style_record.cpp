// Style records: one StyleEntry each, decoded whole when read.
#include "settings/style_record.h"

#include "records/record_reader.h"
#include "records/record_table.h"
#include "records/record_view.h"
#include "settings/numbered_entry.h"
#include "settings/palette.h"
#include "settings/style_tables.h"

namespace wks {

namespace {

// Field offsets from the record's first byte.
constexpr uint32_t kFormatOffset = 4;      // type in bits 0 to 4, decimals' low bits in 5 to 7
constexpr uint32_t kLayoutOffset = 5;      // alignment; bit 0 is the decimals' 8
constexpr uint32_t kBorderCodesOffset = 6; // two bytes, a 4-bit code for each side
constexpr uint32_t kFontOffset = 8;
constexpr uint32_t kShadingOffset = 10;
constexpr uint32_t kBorderColoursOffset = 12; // two bytes, a 4-bit colour index for each side

} // namespace

SettingsVerdict ReadStyleRecord(SheetSettings* context) {
    // A short record takes no entry and so no number.
    if (wks::BodyTooShort(context)) {
        wks::ConsumeRecord(context);
        return SettingsVerdict::GoOn;
    }
    wks::RecordView record(context);
    wks::StyleEntry* entry = wks::PushNumberedEntry(context->host, context->styles,
                                                    static_cast<wks::NumberIndexState*>(nullptr));
    if (entry != nullptr) {
        const uint8_t format = record.u8(kFormatOffset);
        const uint8_t layout = record.u8(kLayoutOffset);
        entry->formatType = format & 31u;
        entry->decimals = static_cast<uint8_t>((format >> 5 & 7u) + ((layout & 1u) ? 8u : 0u));
        entry->formatCode = wks::FormatCodeFor(entry->formatType, entry->decimals);
        entry->alignFlags = wks::AlignFlagsFor(layout);

        const uint8_t borderCodes[2] = {record.u8(kBorderCodesOffset),
                                        record.u8(kBorderCodesOffset + 1)};
        const uint8_t borderColours[2] = {record.u8(kBorderColoursOffset),
                                          record.u8(kBorderColoursOffset + 1)};
        entry->hasBorder = (borderCodes[0] | borderCodes[1]) != 0 ? 1u : 0u;
        for (uint32_t side = 0; side < 4; ++side) {
            const uint32_t shift = (side & 1u) * 4;
            entry->borders[side].style =
                wks::BorderStyleFromCode(borderCodes[side / 2] >> shift & 15);
            entry->borders[side].colour =
                wks::ColourOr(borderColours[side / 2] >> shift & 15, wks::kBlack);
        }

        entry->font = wks::FindFont(context, record.u16(kFontOffset));
        entry->shadeColour = wks::ShadeColourFor(record.u16(kShadingOffset));
        wks::StyleIndexAdd(&context->styleIndex, context->host, entry);
    }
    wks::ConsumeRecord(context);
    return SettingsVerdict::GoOn;
}

} // namespace wks
