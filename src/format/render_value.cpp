// The dispatch over the format codes: which form renders a code, and the steps around it.
#include "format/render_value.h"

#include "format/date_time_forms.h"
#include "format/forms.h"
#include "format/fraction_forms.h"
#include "format/general_form.h"
#include "format/grouped_forms.h"
#include "format/number_forms.h"

namespace wks {

namespace {

// What a code's row asks of the dispatch besides its form.
enum RowFlags : uint8_t {
    kPointStep = 1,     // the point becomes the locale's decimal character
    kFillBelowZero = 2, // a value below zero is the '*' fill
    kWholePart = 4,     // the form needs the value's whole part as a 32-bit integer
    kRedBelowZero = 8,  // a value below zero turns the text red
};

struct FormRow {
    FormFn form;
    uint8_t flags;
};

constexpr uint8_t kTimeDate = kFillBelowZero | kWholePart;

constexpr FormRow kGeneralRow = {GeneralForm, kPointStep};

// Indexed by code; row 0 is never used (code 0 is the general form).
constexpr FormRow kRows[kLastFormCode + 1] = {
    kGeneralRow,
    {ScientificForm, kPointStep},   // 1 Scientific
    {FixedForm, kPointStep},        // 2 Fixed
    {CurrencyForm, 0},              // 3 Currency
    {PercentForm, kPointStep},      // 4 Percent
    {ThousandsForm, 0},             // 5 Thousands
    {TrueFalseForm, 0},             // 6 TrueFalse
    {TimeDateForm, kTimeDate},      // 7 Time12
    {TimeDateForm, kTimeDate},      // 8 Time12Seconds
    {TimeDateForm, kTimeDate},      // 9 Time24
    {TimeDateForm, kTimeDate},      // 10 Time24Seconds
    {TimeDateForm, kTimeDate},      // 11 MonthDayYear
    {TimeDateForm, kTimeDate},      // 12 MonthNameDayYear
    {TimeDateForm, kTimeDate},      // 13 MonthYear
    {TimeDateForm, kTimeDate},      // 14 MonthNameYear
    {TimeDateForm, kTimeDate},      // 15 MonthDay
    {TimeDateForm, kTimeDate},      // 16 MonthNameDay
    {TimeDateForm, kTimeDate},      // 17 Month
    {TimeDateForm, kTimeDate},      // 18 MonthName
    {TimeDateForm, kTimeDate},      // 19 Day
    {TimeDateForm, kTimeDate},      // 20 Day2
    {TimeDateForm, kTimeDate},      // 21 ShortYear
    {TimeDateForm, kTimeDate},      // 22 Year
    {LeadingZerosForm, kWholePart}, // 23 LeadingZeros
    {FractionForm, kWholePart},     // 24 Fraction
    {FractionForm, kWholePart},     // 25 FractionReduced
    {CurrencyForm, kRedBelowZero},  // 26 CurrencyRedNegative
    {ThousandsForm, kRedBelowZero}, // 27 ThousandsRedNegative
};

} // namespace

bool RendersTimeDate(int32_t formatCode, double value) {
    if (!IsFormCode(formatCode)) return false;
    const FormRow& row = kRows[formatCode];
    if (row.form != TimeDateForm) return false;
    if ((row.flags & kFillBelowZero) != 0 && value < 0.0) return false;
    return (row.flags & kWholePart) == 0 || WholePartFits(value);
}

bool TurnsRed(int32_t formatCode, double value) {
    return IsFormCode(formatCode) && (kRows[formatCode].flags & kRedBelowZero) != 0 && value < 0.0;
}

RenderedValue RenderCellValue(const FormatLocale& locale, int32_t formatCode, uint32_t decimals,
                              double value, int32_t width, char* out) {
    const bool belowZero = value < 0.0;
    const FormRow* row = IsFormCode(formatCode) ? &kRows[formatCode] : &kGeneralRow;
    const FormInput input{locale, formatCode, decimals > kMaxDecimals ? kMaxDecimals : decimals,
                          value, width};
    char* end;
    if ((row->flags & kFillBelowZero) != 0 && belowZero) {
        end = StarFill(input, out);
    } else {
        // A value whose whole part is no 32-bit integer (NaN and the infinities included) has
        // no date, time or fraction: it shows in the general form.
        if ((row->flags & kWholePart) != 0 && !WholePartFits(value)) row = &kGeneralRow;
        end = row->form(input, out);
        if ((row->flags & kPointStep) != 0 && locale.decimalChar != '.') {
            PlaceDecimalChar(locale.decimalChar, out, end);
        }
    }
    *end = '\0';
    return {static_cast<uint32_t>(end - out), (row->flags & kRedBelowZero) != 0 && belowZero};
}

} // namespace wks
