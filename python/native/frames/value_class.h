// What a position of the frame holds, as the frame types it: the class of a cell's value,
// from its type, its calendar kind and its format code.
#pragma once

#include <cstdint>

#include "wks.h"

namespace wkspy {

enum class ValueClass : uint8_t { Empty, Number, Date, Time, Truth, Text, Error };

// The format code of the true/false form, as libwks gives it.
constexpr int32_t kTrueFalseCode = 6;

// hasText: the cell has a text (a text cell without one holds nothing).
inline ValueClass ClassOf(int32_t type, int32_t calendar, int32_t formatCode, bool hasText) {
    switch (type) {
    case WKS_CELL_TEXT: return hasText ? ValueClass::Text : ValueClass::Empty;
    case WKS_CELL_ERROR: return ValueClass::Error;
    case WKS_CELL_NUMBER:
    case WKS_CELL_FORMULA:
        if (calendar == WKS_CALENDAR_DATE) return ValueClass::Date;
        if (calendar == WKS_CALENDAR_TIME) return ValueClass::Time;
        if (formatCode == kTrueFalseCode) return ValueClass::Truth;
        return ValueClass::Number;
    default: return ValueClass::Empty;
    }
}

} // namespace wkspy
