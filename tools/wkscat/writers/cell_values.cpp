#include "writers/cell_values.h"

#include <cmath>

namespace wkscat {

namespace {

// The digits of n, zero-padded to width, at p.
char* PutPadded(char* p, int32_t n, int width) {
    for (int i = width - 1; i >= 0; --i, n /= 10) p[i] = static_cast<char>('0' + n % 10);
    return p + width;
}

template <size_t N> char* PutLiteral(char* p, const char (&literal)[N]) {
    for (size_t i = 0; i + 1 < N; ++i) *p++ = literal[i];
    return p;
}

} // namespace

SpecialDouble SpecialOf(double value) {
    if (std::isnan(value)) return SpecialDouble::NaN;
    if (std::isinf(value)) {
        return value > 0 ? SpecialDouble::Infinity : SpecialDouble::NegativeInfinity;
    }
    return SpecialDouble::None;
}

std::string_view SpecialName(SpecialDouble special) {
    switch (special) {
    case SpecialDouble::NaN: return "NaN";
    case SpecialDouble::Infinity: return "Infinity";
    case SpecialDouble::NegativeInfinity: return "-Infinity";
    case SpecialDouble::None: break;
    }
    return {};
}

char* PutDate(char* p, const wks_cell& cell) {
    // The year is at most 9999 wherever calendar_valid is set.
    p = PutPadded(p, cell.year, 4);
    *p++ = '-';
    p = PutPadded(p, cell.month, 2);
    *p++ = '-';
    return PutPadded(p, cell.day, 2);
}

char* PutTime(char* p, const wks_cell& cell) {
    p = PutPadded(p, cell.hour, 2);
    *p++ = ':';
    p = PutPadded(p, cell.minute, 2);
    *p++ = ':';
    return PutPadded(p, cell.second, 2);
}

std::string_view TypeName(int32_t type) {
    switch (type) {
    case WKS_CELL_BLANK: return "blank";
    case WKS_CELL_TEXT: return "text";
    case WKS_CELL_NUMBER: return "number";
    case WKS_CELL_FORMULA: return "formula";
    case WKS_CELL_ERROR: return "error";
    default: return "blank";
    }
}

std::string_view ErrorName(int32_t error) {
    switch (error) {
    case WKS_ERROR_NA: return "N/A";
    case WKS_ERROR_ERR: return "ERR";
    default: return {};
    }
}

bool HasCsvValueForm(const wks_cell& cell) {
    if (cell.type == WKS_CELL_ERROR) return true;
    if (cell.type != WKS_CELL_NUMBER && cell.type != WKS_CELL_FORMULA) return false;
    if (cell.calendar != WKS_CALENDAR_NONE) return cell.calendar_valid != 0;
    // A NaN or an infinity has no decimal, and its true/false text would say TRUE of what
    // is no number: the text as shown stands.
    return SpecialOf(cell.value) == SpecialDouble::None;
}

bool PutCsvValue(char*& p, const wks_cell& cell) {
    if (!HasCsvValueForm(cell)) return false;
    if (cell.type == WKS_CELL_ERROR) {
        p = cell.error == WKS_ERROR_NA ? PutLiteral(p, "#N/A") : PutLiteral(p, "#ERR");
        return true;
    }
    if (cell.calendar != WKS_CALENDAR_NONE) {
        p = cell.calendar == WKS_CALENDAR_DATE ? PutDate(p, cell) : PutTime(p, cell);
        return true;
    }
    if (cell.style->format_code == kTrueFalseFormat) {
        // As the form prints it: FALSE for zero (of either sign), TRUE for any other.
        p = cell.value == 0.0 ? PutLiteral(p, "FALSE") : PutLiteral(p, "TRUE");
        return true;
    }
    p = PutShortestDecimal(p, cell.value);
    return true;
}

} // namespace wkscat
