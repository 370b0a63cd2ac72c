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
    context->thousandsChar = ReadCharacter("sThousand", ",");
    context->decimalChar = ReadCharacter("sDecimal", ".");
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
