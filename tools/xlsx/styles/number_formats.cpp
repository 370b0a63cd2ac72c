#include "styles/number_formats.h"

#include <iterator>

namespace wksxlsx {

namespace {

constexpr int32_t kGeneralCode = 0;
constexpr int32_t kLastCode = 27;
// The module takes a style's decimals above 15 as 15.
constexpr uint32_t kMostDecimals = 15;
// The module's two-digit years end with 2000: day 36892 is 1 January 2001 in both calendars.
#define WKS_FULL_YEARS_FROM "[<36892]"

// clang-format off
constexpr FormatRow kRows[] = {
    {kGeneralCode, "general (no style, and any other code)", "General"},
    {1, "scientific", "0{.d}E+000"},
    {2, "fixed", "0{.d}"},
    {3, "currency", "{$}#,##0{.d}_);({$}#,##0{.d})"},
    {4, "percent", "0{.d}%"},
    {5, "thousands", "#,##0{.d}_);(#,##0{.d})"},
    {6, "true or false", "\"TRUE\";\"TRUE\";\"FALSE\""},
    {7, "time, h:mm AM", "h:mm AM/PM"},
    {8, "time, h:mm:ss AM", "h:mm:ss AM/PM"},
    {9, "time, hh:mm", "hh:mm"},
    {10, "time, hh:mm:ss", "hh:mm:ss"},
    {11, "date, m/dd/yy (yyyy after 2000)", WKS_FULL_YEARS_FROM "m/dd/yy;m/dd/yyyy"},
    {12, "date, Month dd, yyyy", "{L}mmmm dd, yyyy"},
    {13, "date, m/yy (yyyy after 2000)", WKS_FULL_YEARS_FROM "m/yy;m/yyyy"},
    {14, "date, Month yyyy", "{L}mmmm yyyy"},
    {15, "date, m/dd", "m/dd"},
    {16, "date, Month dd", "{L}mmmm dd"},
    {17, "date, m", "m"},
    {18, "date, Month", "{L}mmmm"},
    {19, "date, d", "d"},
    {20, "date, dd", "dd"},
    {21, "date, yy (yyyy after 2000)", WKS_FULL_YEARS_FROM "yy;yyyy"},
    {22, "date, yyyy", "yyyy"},
    {23, "leading zeros", "{0d}"},
    {24, "fraction, denominator kept", "0 {/k}"},
    {25, "fraction, reduced", "0 {/r}"},
    {26, "currency, negatives red", "{$}#,##0{.d}_);[Red]({$}#,##0{.d})"},
    {27, "thousands, negatives red", "#,##0{.d}_);[Red](#,##0{.d})"},
};
// clang-format on
static_assert(std::size(kRows) == kLastCode + 1, "the general row and one row per code");

// The fractions by the style's decimals, as the module picks the denominator: fixed ones
// (xlsx keeps a fixed denominator, reduced or not) or the closest fraction below 1000.
// "?\?" is "??", spelled so that no "??/" reads as a trigraph.
constexpr uint32_t kFractionRows = 9; // decimals 0 to 7, then every larger count
constexpr const char* kClosest = "?\?\?/?\?\?";
constexpr const char* kKeptFractions[kFractionRows] = {
    "?/2", "?/3", "?/4", "?/8", "?/10", "?\?/16", "?\?/32", "?\?/100", kClosest};
constexpr const char* kReducedFractions[kFractionRows] = {
    kClosest, "?/3", "?/4", "?/8", "?/10", "?\?/16", "?\?/32", "?\?/100", kClosest};

const char* FractionFor(const char* const* fractions, uint32_t decimals) {
    return fractions[decimals < kFractionRows ? decimals : kFractionRows - 1];
}

// A literal in a number format: quoted, or, holding a quote itself, each character escaped.
std::string Literal(std::string_view text) {
    if (text.empty()) return {};
    if (text.find('"') == std::string_view::npos) return "\"" + std::string(text) + "\"";
    std::string escaped;
    for (const char c : text) {
        // A UTF-8 character's continuation bytes stay with its first byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string Expand(std::string_view pattern, uint32_t decimals, const FormatLocale& locale) {
    std::string format;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            format += pattern[i];
            continue;
        }
        const size_t close = pattern.find('}', i);
        const std::string_view name = pattern.substr(i + 1, close - i - 1);
        if (name == ".d") {
            if (decimals > 0) format += "." + std::string(decimals, '0');
        } else if (name == "0d") {
            format += std::string(decimals + 1, '0');
        } else if (name == "$") {
            format += Literal(locale.currencySymbol);
        } else if (name == "L") {
            format += locale.monthLocaleTag;
        } else if (name == "/k") {
            format += FractionFor(kKeptFractions, decimals);
        } else if (name == "/r") {
            format += FractionFor(kReducedFractions, decimals);
        }
        i = close;
    }
    return format;
}

void AppendFractionTable(std::string& out) {
    out += "| decimals | 24, denominator kept | 25, reduced |\n|---|---|---|\n";
    for (uint32_t decimals = 0; decimals < kFractionRows; ++decimals) {
        out += "| " + std::to_string(decimals) + (decimals + 1 < kFractionRows ? "" : " and more");
        out += std::string(" | `") + kKeptFractions[decimals] + "` | `" +
               kReducedFractions[decimals] + "` |\n";
    }
}

} // namespace

const FormatRow* FormatRows(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(kRows));
    return kRows;
}

std::string XlsxNumberFormat(int32_t code, uint32_t decimals, const FormatLocale& locale) {
    const FormatRow& row = code >= 1 && code <= kLastCode ? kRows[code] : kRows[kGeneralCode];
    return Expand(row.pattern, decimals < kMostDecimals ? decimals : kMostDecimals, locale);
}

bool NeedsWholePart(int32_t code) { return code >= 7 && code <= 25; }

std::string FormatTableMarkdown() {
    std::string out = "| code | the module's form | xlsx number format |\n|---|---|---|\n";
    for (const FormatRow& row : kRows) {
        out += row.code == kGeneralCode ? std::string("| -") : "| " + std::to_string(row.code);
        out += std::string(" | ") + row.form + " | `" + row.pattern + "` |\n";
    }
    out += "\n";
    AppendFractionTable(out);
    return out;
}

} // namespace wksxlsx
