#include "system/locale_characters.h"

#include <cstdio>
#include <optional>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "system_locale_options.h"

namespace wkscat {

namespace {

using wkshost::LocaleSetting;

struct Setting {
    LocaleSetting setting;
    const char* what;
    bool whole; // the module takes the whole text, not its first character
};

constexpr Setting kSettings[] = {
    {LocaleSetting::Currency, "currency symbol", false},
    {LocaleSetting::Thousands, "thousands separator", false},
    {LocaleSetting::Decimal, "decimal separator", false},
    {LocaleSetting::AmDesignator, "AM designator", true},
    {LocaleSetting::PmDesignator, "PM designator", true},
};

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

// The code page the settings reach the cells in, and how the warning names where they
// come from and what avoids them.
struct Arrival {
    CodePage page = CodePage::Windows1252();
    std::string origin, in, remedy;
};

Arrival ArrivalOfSettings() {
    Arrival arrival;
#if defined(_WIN32)
    // The module asks the profile in the system's ANSI code page, which is Windows-1252
    // only on western systems (a Greek one gives its AM designator as cp1253 bytes).
    const std::string system = "cp" + std::to_string(GetACP());
    std::string error;
    if (std::optional<CodePage> page = CodePage::Open(system, error)) {
        arrival.page = std::move(*page);
    }
    // No remedy to offer: --locale is refused here, the settings are the user's own.
    arrival.origin = "regional settings' ";
    arrival.in = " in the system's code page " + arrival.page.name();
#else
    arrival.origin = "locale's ";
    arrival.in = " as Windows-1252";
    arrival.remedy = "; --locale C gives 7-bit ones";
#endif
    return arrival;
}

} // namespace

std::vector<std::string> LocaleCharactersMisread(const CodePage& codePage) {
    std::vector<std::string> lines;
    const Arrival arrival = ArrivalOfSettings();
    for (const Setting& setting : kSettings) {
        std::string value = wkshost::SystemLocaleSetting(setting.setting);
        if (!setting.whole && value.size() > 1) value.resize(1);
        const std::string meant = arrival.page.decode(value);
        const std::string read = codePage.decode(value);
        if (read == meant) continue;
        lines.push_back("the " + arrival.origin + setting.what + " " + Quoted(meant) +
                        " reaches the cells" + arrival.in + ", which " + codePage.name() +
                        " reads as " + Quoted(read) + arrival.remedy);
    }
    return lines;
}

} // namespace wkscat
