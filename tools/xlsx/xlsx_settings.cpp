/*
 * Builds the writer's settings from the module's options, decoding the locale's characters apart
 * from the file's own code page.
 */
#include <string>

#include "xlsx_writer.h"

namespace wksxlsx {

namespace {

constexpr char kDefaultCurrency = '$';

} // namespace

XlsxSettings SettingsFor(const wks_options& options, std::string sheetName,
                         const wkscat::CodePage& codePage) {
    XlsxSettings settings;
    settings.sheetName = std::move(sheetName);
    settings.codePage = codePage;
    // The locale's characters are Windows-1252 whatever the file's texts are in.
    const wkscat::CodePage locale = wkscat::CodePage::Windows1252();
    // A zero currency byte falls back to the dollar sign; byte 0x80, for one, is the euro sign in
    // Windows-1252.
    settings.currencySymbol =
        locale.decode(std::string(1, options.currency != 0 ? options.currency : kDefaultCurrency));
    for (size_t month = 0; month < kMonths; ++month) {
        const char* name = options.month_names[month];
        // A null name leaves that month's entry as XlsxSettings made it.
        if (name != nullptr) settings.monthNames[month] = locale.decode(name);
    }
    return settings;
}

} // namespace wksxlsx
