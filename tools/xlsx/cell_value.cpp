#include "cell_value.h"

#include <cmath>
#include <string_view>

#include "styles/number_formats.h"
#include "works_calendar.h"

namespace wksxlsx {

namespace {

// What xlsx shows for an ERR, which it has no error value for.
constexpr char kErrText[] = "#ERR";

// Whether value's whole part is a signed 32-bit integer: the module shows any other value
// of a date, time, leading-zero or fraction code in the general form.
bool WholePartFits(double value) { return value > -2147483649.0 && value < 2147483648.0; }

std::string CutToCharacters(std::string text, uint32_t most) {
    uint32_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++characters > most) {
            text.resize(i);
            break;
        }
    }
    return text;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// xlsx reads "_xHHHH_" in a text as the character U+HHHH (libxlsxwriter writes control
// characters so); a text that holds such a sequence itself keeps it, its '_' escaped.
std::string KeepEscapeLookalikes(const std::string& text) {
    constexpr size_t kEscapeLength = 7; // _xHHHH_
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + kEscapeLength <= text.size() && text[i + 1] == 'x' &&
            IsHexDigit(text[i + 2]) && IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4]) &&
            IsHexDigit(text[i + 5]) && text[i + 6] == '_') {
            kept += "_x005F";
        }
        kept += text[i];
    }
    return kept;
}

std::string Decoded(const wks_cell& cell, const wkscat::CodePage& codePage) {
    if (cell.text == nullptr) return {};
    return KeepEscapeLookalikes(CutToCharacters(
        codePage.decode(std::string_view(cell.text, cell.text_length)), kMostTextCharacters));
}

// A number's text as the module shows it, without the blank the formatter ends it with.
CellValue ShownText(const wks_cell& cell, const wkscat::CodePage& codePage) {
    CellValue value;
    value.put = Put::Text;
    value.formatCode = cell.format_code;
    value.text = Decoded(cell, codePage);
    if (!value.text.empty() && value.text.back() == ' ') value.text.pop_back();
    return value;
}

CellValue NumberValue(const wks_cell& cell, const wkscat::CodePage& codePage) {
    const double v = cell.value;
    if (!std::isfinite(v)) return ShownText(cell, codePage);
    CellValue value;
    value.put = Put::Number;
    value.number = v;
    value.formatCode = cell.format_code;
    if (NeedsWholePart(cell.format_code) && !WholePartFits(v)) {
        value.formatCode = WKS_FORMAT_GENERAL;
    } else if (cell.calendar == WKS_CALENDAR_DATE && v >= 0.0) {
        // Below zero the module fills the cell with '*', a spreadsheet with '#': both show
        // that the value is no date, and the number stays.
        if (cell.calendar_valid == 0) return ShownText(cell, codePage);
        value.number = XlsxDateValue(v, cell.year, cell.month, cell.day);
    }
    return value;
}

} // namespace

CellValue ValueOf(const wks_cell& cell, const wkscat::CodePage& codePage) {
    CellValue value;
    value.formatCode = cell.format_code;
    switch (cell.type) {
    case WKS_CELL_TEXT:
        value.put = Put::Text;
        value.text = Decoded(cell, codePage);
        return value;
    case WKS_CELL_NUMBER:
    case WKS_CELL_FORMULA: return NumberValue(cell, codePage);
    case WKS_CELL_ERROR:
        if (cell.error == WKS_ERROR_NA) {
            value.put = Put::NotAvailable;
        } else {
            value.put = Put::Text;
            value.text = kErrText;
        }
        return value;
    default: return value; // blank
    }
}

} // namespace wksxlsx
