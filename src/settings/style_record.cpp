// Style records: one StyleEntry each, decoded whole when read.
#include "settings/style_record.h"

#include "records/record_reader.h"
#include "records/record_table.h"
#include "records/record_view.h"
#include "settings/numbered_entry.h"
#include "settings/palette.h"
#include "settings/style_tables.h"

namespace wks {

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
        const uint8_t format = record.u8(4);
        const uint8_t layout = record.u8(5);
        entry->formatType = format & 31u;
        entry->decimals = static_cast<uint8_t>((format >> 5 & 7u) + ((layout & 1u) ? 8u : 0u));
        entry->formatCode = wks::FormatCodeFor(entry->formatType, entry->decimals);
        entry->alignFlags = wks::AlignFlagsFor(layout);

        const uint8_t borderCodes[2] = {record.u8(6), record.u8(7)};
        const uint8_t borderColours[2] = {record.u8(12), record.u8(13)};
        entry->hasBorder = (borderCodes[0] | borderCodes[1]) != 0 ? 1u : 0u;
        for (uint32_t side = 0; side < 4; ++side) {
            const uint32_t shift = (side & 1u) * 4;
            entry->borders[side].style =
                wks::BorderStyleFromCode(borderCodes[side / 2] >> shift & 15);
            entry->borders[side].colour =
                wks::ColourOr(borderColours[side / 2] >> shift & 15, wks::kBlack);
        }

        entry->font = wks::FindFont(context, record.u16(8));
        entry->shadeColour = wks::ShadeColourFor(record.u16(10));
        wks::StyleIndexAdd(&context->styleIndex, context->host, entry);
    }
    wks::ConsumeRecord(context);
    return SettingsVerdict::GoOn;
}

} // namespace wks
