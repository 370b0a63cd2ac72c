/*
 * Turns the signs gathered while a sheet was read into one message, naming whichever of the two
 * signs are present.
 */
#include "reading/foreign_sheet.h"

namespace wkscat {

std::optional<std::string> ForeignSheetFinding(const ForeignSigns& signs) {
    if (!signs.noVersionRecord && signs.cellsOutside == 0) return std::nullopt;
    std::string finding =
        "it may be another program's worksheet in the same record framing, not a Works sheet: ";
    if (signs.noVersionRecord) finding += "the file holds no Works version record";
    if (signs.noVersionRecord && signs.cellsOutside != 0) finding += ", and ";
    // One cell outside a declared 10 columns by 20 rows gives "1 cell lies outside the extent its
    // sheet record declares (10 columns by 20 rows)".
    if (signs.cellsOutside != 0) {
        finding += std::to_string(signs.cellsOutside) +
                   (signs.cellsOutside == 1 ? " cell lies" : " cells lie") +
                   " outside the extent its sheet record declares (" +
                   std::to_string(signs.declaredColumns) + " columns by " +
                   std::to_string(signs.declaredRows) + " rows)";
    }
    return finding;
}

} // namespace wkscat
