#include "system_locale_options.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/platform.h"

namespace wkshost {

namespace {

// The buffer the module reads each setting into, its terminator included.
constexpr unsigned kSettingBuffer = 128;

char FirstCharacter(const std::string& value) { return value.empty() ? '\0' : value[0]; }

const char* KeyOf(LocaleSetting setting) {
    switch (setting) {
    case LocaleSetting::Currency: return wks::kCurrencyKey;
    case LocaleSetting::Thousands: return wks::kThousandsKey;
    case LocaleSetting::Decimal: return wks::kDecimalKey;
    case LocaleSetting::AmDesignator: return wks::kAmDesignatorKey;
    case LocaleSetting::PmDesignator: break;
    }
    return wks::kPmDesignatorKey;
}

} // namespace

std::string SystemLocaleSetting(LocaleSetting setting) {
    char buffer[kSettingBuffer] = {};
    const char* key = KeyOf(setting);
#if defined(_WIN32)
    const unsigned length = GetProfileStringA(wks::kLocaleSection, key, "", buffer, kSettingBuffer);
#else
    const unsigned length =
        wks::PlatformGetProfileString(wks::kLocaleSection, key, "", buffer, kSettingBuffer);
#endif
    return std::string(buffer, length < kSettingBuffer ? length : kSettingBuffer - 1);
}

SystemLocaleOptions::SystemLocaleOptions() {
    wks_options_init(&options_);
    options_.currency = FirstCharacter(SystemLocaleSetting(LocaleSetting::Currency));
    options_.thousands = FirstCharacter(SystemLocaleSetting(LocaleSetting::Thousands));
    options_.decimal = FirstCharacter(SystemLocaleSetting(LocaleSetting::Decimal));
    am_ = SystemLocaleSetting(LocaleSetting::AmDesignator);
    pm_ = SystemLocaleSetting(LocaleSetting::PmDesignator);
    // An empty designator is none given, as the module takes it: the default stands.
    options_.am_text = am_.empty() ? nullptr : am_.c_str();
    options_.pm_text = pm_.empty() ? nullptr : pm_.c_str();
    // The month names are the module's own string table, which is libwks's default too.
}

} // namespace wkshost
