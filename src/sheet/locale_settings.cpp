#include "sheet/locale_settings.h"

#include <cstring>

#include "sheet/dup_text.h"

namespace wks {

namespace {

constexpr char kDefaultCurrency = '$';
constexpr char kDefaultThousands = ',';
constexpr char kDefaultDecimal = '.';
// The thousands separator beside a decimal ',', when none is given.
constexpr char kThousandsBesideComma = '.';
constexpr char kDefaultAm[] = "AM";
constexpr char kDefaultPm[] = "PM";
constexpr char kEmptyText[] = "";

const char* CopyCut(WksSheet* context, const char* text, const char* fallback) {
    if (text == nullptr) return DupText(context, fallback);
    const size_t length = std::strlen(text);
    return DupTextN(context, text,
                    static_cast<uint32_t>(length > kLocaleTextLimit ? kLocaleTextLimit : length));
}

} // namespace

void SetLocale(WksSheet* context, const GivenLocale& given) {
    context->currencyChar = given.currency != '\0' ? given.currency : kDefaultCurrency;
    context->decimalChar = given.decimal != '\0' ? given.decimal : kDefaultDecimal;
    // The default ',' beside a decimal ',' would make every grouped number ambiguous; a
    // separator that is given is its user's choice and stands even then.
    char thousands = given.thousands;
    if (thousands == '\0') {
        thousands = context->decimalChar == ',' ? kThousandsBesideComma : kDefaultThousands;
    }
    context->thousandsChar = thousands;
    context->amText = CopyCut(context, given.amText, kDefaultAm);
    context->pmText = CopyCut(context, given.pmText, kDefaultPm);
    context->monthNames[0] = kEmptyText;
    for (uint32_t month = 1; month <= kMonthCount; ++month) {
        context->monthNames[month] =
            CopyCut(context, given.monthNames[month - 1], kBuiltInMonthNames[month - 1]);
    }
}

} // namespace wks
