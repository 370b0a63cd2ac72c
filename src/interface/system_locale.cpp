#include "interface/system_locale.h"

#include "platform/platform.h"
#include "sheet/locale_settings.h"

namespace wks {

namespace {

// The size of every buffer a setting or month name is read into.
constexpr uint32_t kSettingBuffer = kLocaleTextLimit + 1;
constexpr char kEmptyText[] = "";

// A setting the system gives, or 0 when it gives none.
char ReadCharacter(const char* key, const char* fallback) {
    char buffer[kSettingBuffer] = {};
    if (PlatformGetProfileString(kLocaleSection, key, fallback, buffer, kSettingBuffer) == 0) {
        return '\0';
    }
    return buffer[0];
}

// The text the system gives into buffer, or null when it gives none.
const char* ReadText(const char* key, const char* fallback, char (&buffer)[kSettingBuffer]) {
    if (PlatformGetProfileString(kLocaleSection, key, fallback, buffer, kSettingBuffer) == 0) {
        return nullptr;
    }
    buffer[kSettingBuffer - 1] = '\0';
    return buffer;
}

} // namespace

void ReadSystemLocale(WksSheet* context) {
    GivenLocale given{};
    given.currency = ReadCharacter(kCurrencyKey, "$");
    // Asked with an empty default, so that a separator the system does not give reads as
    // none and takes the default that suits the decimal separator.
    given.thousands = ReadCharacter(kThousandsKey, kEmptyText);
    given.decimal = ReadCharacter(kDecimalKey, ".");
    char am[kSettingBuffer] = {};
    char pm[kSettingBuffer] = {};
    given.amText = ReadText(kAmDesignatorKey, "AM", am);
    given.pmText = ReadText(kPmDesignatorKey, "PM", pm);
    char months[kMonthCount][kSettingBuffer] = {};
    for (uint32_t month = 1; month <= kMonthCount; ++month) {
        char* buffer = months[month - 1];
        if (PlatformLoadString(month, buffer, kSettingBuffer) > 0) {
            buffer[kSettingBuffer - 1] = '\0';
            given.monthNames[month - 1] = buffer;
        }
    }
    SetLocale(context, given);
}

} // namespace wks
