#include "sheet/locale_settings.h"

#include "platform/platform.h"
#include "resources/month_table.h"
#include "sheet/dup_text.h"

namespace wks {

namespace {

constexpr char kLocaleSection[] = "intl";
// The size of every buffer a setting or month name is read into.
constexpr uint32_t kSettingBuffer = 128;
constexpr char kEmptyText[] = "";

char ReadCharacter(const char* key, const char* fallback) {
    char buffer[kSettingBuffer] = {};
    if (PlatformGetProfileString(kLocaleSection, key, fallback, buffer, kSettingBuffer) == 0) {
        return fallback[0];
    }
    return buffer[0];
}

// Asked with an empty default, so that a value the system does not give reads as 0.
bool ReadGivenCharacter(const char* key, char& value) {
    char buffer[kSettingBuffer] = {};
    if (PlatformGetProfileString(kLocaleSection, key, kEmptyText, buffer, kSettingBuffer) == 0) {
        return false;
    }
    value = buffer[0];
    return true;
}

const char* ReadText(WksSheet* context, const char* key, const char* fallback) {
    char buffer[kSettingBuffer] = {};
    if (PlatformGetProfileString(kLocaleSection, key, fallback, buffer, kSettingBuffer) == 0) {
        return DupText(context, fallback);
    }
    buffer[kSettingBuffer - 1] = '\0';
    return DupText(context, buffer);
}

} // namespace

void ReadLocaleSettings(WksSheet* context) {
    context->currencyChar = ReadCharacter("sCurrency", "$");
    char thousands = ',';
    const bool thousandsGiven = ReadGivenCharacter("sThousand", thousands);
    context->decimalChar = ReadCharacter("sDecimal", ".");
    // The default ',' beside a decimal ',' would make every grouped number ambiguous; a
    // separator the system gives is its user's choice and stands even then.
    if (!thousandsGiven) thousands = context->decimalChar == ',' ? '.' : ',';
    context->thousandsChar = thousands;
    context->amText = ReadText(context, "s1159", "AM");
    context->pmText = ReadText(context, "s2359", "PM");
}

void ReadMonthNames(WksSheet* context) {
    context->monthNames[0] = kEmptyText;
    for (uint32_t month = 1; month <= kMonthCount; ++month) {
        char buffer[kSettingBuffer] = {};
        const char* name = kBuiltInMonthNames[month - 1];
        if (PlatformLoadString(month, buffer, kSettingBuffer) > 0) {
            buffer[kSettingBuffer - 1] = '\0';
            name = buffer;
        }
        context->monthNames[month] = DupText(context, name);
    }
}

} // namespace wks
