#include "system_locale_options.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/platform.h"
#endif

namespace wkshost {

namespace {

// The buffer the module reads each setting into, its terminator included.
constexpr unsigned kSettingBuffer = 128;

char FirstCharacter(const std::string& value) { return value.empty() ? '\0' : value[0]; }

} // namespace

std::string SystemLocaleSetting(const char* key) {
    char buffer[kSettingBuffer] = {};
#if defined(_WIN32)
    const unsigned length = GetProfileStringA("intl", key, "", buffer, kSettingBuffer);
#else
    const unsigned length = wks::PlatformGetProfileString("intl", key, "", buffer, kSettingBuffer);
#endif
    return std::string(buffer, length < kSettingBuffer ? length : kSettingBuffer - 1);
}

SystemLocaleOptions::SystemLocaleOptions() {
    wks_options_init(&options_);
    options_.currency = FirstCharacter(SystemLocaleSetting("sCurrency"));
    options_.thousands = FirstCharacter(SystemLocaleSetting("sThousand"));
    options_.decimal = FirstCharacter(SystemLocaleSetting("sDecimal"));
    am_ = SystemLocaleSetting("s1159");
    pm_ = SystemLocaleSetting("s2359");
    // An empty designator is none given, as the module takes it: the default stands.
    options_.am_text = am_.empty() ? nullptr : am_.c_str();
    options_.pm_text = pm_.empty() ? nullptr : pm_.c_str();
    // The month names are the module's own string table, which is libwks's default too.
}

} // namespace wkshost
