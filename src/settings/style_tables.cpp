#include "settings/style_tables.h"

#include <iterator>

#include "format/format_code.h"
#include "settings/numbered_entry.h"
#include "settings/palette.h"

namespace wks {

namespace {

constexpr uint8_t kBorderStyles[16] = {0, 5, 6, 2, 1, 8, 2, 7, 7, 0, 0, 0, 0, 0, 0, 0};

// Horizontal alignment codes 0 to 7 and vertical codes 0 to 3, as host flag bits.
constexpr uint8_t kHorizontalFlags[8] = {0x00, 0x0C, 0x04, 0x08, 0x10, 0xC0, 0x00, 0x00};
constexpr uint8_t kVerticalFlags[4] = {0x02, 0x01, 0x03, 0x00};
constexpr uint8_t kFlagBit = 0x20;

// clang-format off
// Foreground weight of shading patterns 2 to 14 (the background takes the rest of 100).
// Pattern 0 is no shading; 1 and 15 to 31 are solid foreground.
constexpr uint32_t kShadingForegroundWeight[32] = {
    0, 100, 50, 25, 15, 30, 30, 40, 40, 30, 30, 85, 30, 85, 30, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
};

// clang-format on

// FormatCode by format type, for the types whose code does not depend on the decimals.
// Types 5, 6 and 7 take their sub-form from the decimals (kBySubForm); a type or sub-form
// with no form of its own is the general form.
using enum FormatCode;
constexpr FormatCode kBySubForm = General;
// Short, so that the tables read as rows.
constexpr FormatCode G = General;
// clang-format off
constexpr FormatCode kFormatCodeByType[32] = {
    Fixed, Scientific, Currency, Percent, Thousands, kBySubForm, kBySubForm, kBySubForm,
    G, G, LeadingZeros, Fraction, FractionReduced, CurrencyRedNegative, ThousandsRedNegative, G,
    G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G,
};
// Sub-forms of type 5 (true or false and the four times), 6 (dates), 7 (days and years).
constexpr FormatCode kType5Codes[16] = {
    G, TrueFalse, Time12, Time12Seconds, Time24, Time24Seconds, G, G, G, G, G, G, G, G, G, G,
};
constexpr FormatCode kType6Codes[16] = {
    MonthDayYear, MonthNameDayYear, MonthYear, MonthNameYear, MonthDay, MonthNameDay, Month,
    MonthName, G, G, G, G, G, G, G, G,
};
constexpr FormatCode kType7Codes[16] = {
    Day, Day2, ShortYear, Year, G, G, G, G, G, G, G, G, G, G, G, G,
};
// clang-format on

uint32_t Channel(uint32_t colour, uint32_t shift) { return colour >> shift & 0xFFu; }

} // namespace

uint8_t BorderStyleFromCode(int32_t code) {
    return code >= 0 && code < 16 ? kBorderStyles[code] : 0;
}

int32_t FormatCodeFor(uint32_t formatType, uint32_t decimals) {
    const uint32_t type = formatType & 31u;
    const uint32_t sub = decimals & 15u;
    static_assert(std::size(kFormatCodeByType) == 32, "every type of the format byte's 5 bits");
    static_assert(std::size(kType5Codes) == 16 && std::size(kType6Codes) == 16 &&
                      std::size(kType7Codes) == 16,
                  "every sub-form of the 4 decimal bits");
    switch (type) {
    case 5: return Code(kType5Codes[sub]);
    case 6: return Code(kType6Codes[sub]);
    case 7: return Code(kType7Codes[sub]);
    default: return Code(kFormatCodeByType[type]);
    }
}

uint8_t AlignFlagsFor(uint8_t layoutByte) {
    static_assert(std::size(kHorizontalFlags) == 8, "every value of the byte's three bits 2 to 4");
    static_assert(std::size(kVerticalFlags) == (UINT8_MAX >> 6) + 1, "every top two bits");
    uint8_t flags = kHorizontalFlags[layoutByte >> 2 & 7u];
    flags |= kVerticalFlags[layoutByte >> 6];
    if (layoutByte & kFlagBit) flags |= kFlagBit;
    return flags;
}

uint32_t ShadeColourFor(uint16_t shadingWord) {
    const uint32_t pattern = shadingWord & 31u;
    if (pattern == 0) return kNoColour;
    const uint32_t foreground = ColourOr(shadingWord >> 5 & 15, kBlack);
    const uint32_t background = ColourOr(shadingWord >> 9 & 15, kWhite);
    static_assert(std::size(kShadingForegroundWeight) == 32, "every pattern of the 5 bits");
    const uint32_t fw = kShadingForegroundWeight[pattern];
    const uint32_t bw = 100 - fw;
    uint32_t blended = 0;
    for (uint32_t shift = 0; shift <= 16; shift += 8) {
        blended |= (Channel(foreground, shift) * fw + Channel(background, shift) * bw) / 100
                   << shift;
    }
    return blended;
}

const FontEntry* FindFont(const SheetSettings* context, uint32_t number) {
    return FindNumberedEntry<FontEntry>(context->fonts, &context->fontIndex, number);
}

const CellStyle* FindWalkedCellStyle(SheetSettings* context, uint32_t number) {
    for (const StyleEntry* entry = context->styles; entry != nullptr; entry = entry->next) {
        if (entry->number == number) {
            CellStyleOf(entry, &context->walkedStyle);
            return &context->walkedStyle;
        }
    }
    return nullptr;
}

} // namespace wks
