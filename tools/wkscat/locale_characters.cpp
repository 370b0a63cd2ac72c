#include "locale_characters.h"

#include <cstdio>

#include "cp1252.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/platform.h"
#endif

namespace wkscat {

namespace {

struct Setting {
    const char* key;
    const char* what;
    bool whole; // the module takes the whole text, not its first character
};

constexpr Setting kSettings[] = {
    {"sCurrency", "currency symbol", false},  {"sThousand", "thousands separator", false},
    {"sDecimal", "decimal separator", false}, {"s1159", "AM designator", true},
    {"s2359", "PM designator", true},
};

// The same size the module reads its settings with.
constexpr unsigned kSettingBuffer = 128;

// The value exactly as the module is handed it: on Windows from the profile, elsewhere
// through the module's own conversion of the process's locale.
std::string Value(const char* key) {
    char buffer[kSettingBuffer] = {};
#if defined(_WIN32)
    const unsigned length = GetProfileStringA("intl", key, "", buffer, kSettingBuffer);
#else
    const unsigned length = wks::PlatformGetProfileString("intl", key, "", buffer, kSettingBuffer);
#endif
    return std::string(buffer, length < kSettingBuffer ? length : 0);
}

std::string Quoted(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

std::vector<std::string> LocaleCharactersMisread(const CodePage& codePage) {
    std::vector<std::string> lines;
    if (codePage.isWindows1252()) return lines;
    for (const Setting& setting : kSettings) {
        std::string value = Value(setting.key);
        if (!setting.whole && value.size() > 1) value.resize(1);
        const std::string meant = Cp1252ToUtf8(value);
        const std::string read = codePage.decode(value);
        if (read == meant) continue;
        lines.push_back("the locale's " + std::string(setting.what) + " " + Quoted(meant) +
                        " reaches the cells as Windows-1252, which " + codePage.name() +
                        " reads as " + Quoted(read) + "; --locale C gives 7-bit ones");
    }
    return lines;
}

} // namespace wkscat
