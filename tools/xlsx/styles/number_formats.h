// The number formats of the xlsx file: each Works format code with its decimals as the xlsx
// number format that shows the value as the module's text shows it, as far as xlsx can. The
// table behind them is the one docs/xlsx.md holds (a test compares the two).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wksxlsx {

// What a format takes from the locale the module rendered with.
struct FormatLocale {
    std::string currencySymbol; // UTF-8, as the currency texts show it
    std::string monthLocaleTag; // "[$-407]" and so on, empty for the spreadsheet's own names
};

// One row of the table: a placeholder pattern, expanded by XlsxNumberFormat:
//   {.d}  a point and as many zeros as the style's decimals, nothing for 0 decimals
//   {0d}  one zero more than the decimals
//   {$}   the currency symbol as a quoted literal
//   {L}   the month names' locale tag
//   {/k}  {/r}  the fraction of codes 24 (denominator kept) and 25 (reduced) by decimals
struct FormatRow {
    int32_t code; // 0 for the general row, which every code outside 1 to 27 takes
    const char* form;
    const char* pattern;
};

// The rows, general first, then codes 1 to 27 in order.
const FormatRow* FormatRows(uint32_t* count);

// The xlsx number format of a code with its decimals ("General" for the general form).
std::string XlsxNumberFormat(int32_t code, uint32_t decimals, const FormatLocale& locale);

// Whether the code shows a value whose whole part is no 32-bit integer in the general form
// (the date, time, leading-zero and fraction codes), as the module does.
bool NeedsWholePart(int32_t code);

// The table as docs/xlsx.md holds it: the rows, then the fractions by decimals.
std::string FormatTableMarkdown();

} // namespace wksxlsx
