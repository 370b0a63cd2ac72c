// What a delivered cell holds, as a value rather than a text: written by every cell handler
// beside the element, read by the typed face and ignored by the module's interface.
#pragma once

#include <cstdint>

namespace wks {

enum class CellKind : uint8_t {
    Blank,
    Text,
    Number,       // a number cell or a compact number cell
    Formula,      // a formula's result
    NotAvailable, // a formula whose value is the N/A mark
    Error,        // a formula whose value is the ERR mark
};

struct CellValue {
    CellKind kind;
    double number; // Number and Formula: the file's double, as the formatter was given it
};

} // namespace wks
