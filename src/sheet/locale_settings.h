// The sheet's locale: the currency symbol, the separators, the designators and the month
// names, from what the system or the caller gives and the defaults for the rest.
#pragma once

#include "resources/month_table.h"
#include "sheet/sheet_context.h"

namespace wks {

// Longer designators and month names are cut to this many bytes, as the system's settings
// are read into buffers of one more.
constexpr uint32_t kLocaleTextLimit = 127;

// What is given: a character 0 or a text null where nothing is.
struct GivenLocale {
    char currency;
    char thousands;
    char decimal;
    const char* amText;
    const char* pmText;
    const char* monthNames[kMonthCount]; // January first
};

// Sets the sheet's locale from given, copying its texts through the text allocator. The
// thousands separator, when not given, is ',' unless the decimal separator is ','.
void SetLocale(WksSheet* context, const GivenLocale& given);

} // namespace wks
