// The locale tag that makes a spreadsheet write month names in the language of the names the
// module wrote: xlsx number formats cannot hold names of their own, only a language.
#pragma once

#include <array>
#include <string>

namespace wksxlsx {

constexpr size_t kMonths = 12;

// "[$-407]" for German names and so on; empty for English ones (the spreadsheet's own; an
// empty name is the module's built-in English one) and for names of a language not in the
// table, which then show in the spreadsheet's own language.
std::string MonthLocaleTag(const std::array<std::string, kMonths>& utf8Names);

} // namespace wksxlsx
