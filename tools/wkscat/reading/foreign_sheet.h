// Other spreadsheet programs wrote worksheets in the same record framing as Works; such a
// file reads as a sheet of odd cells. What gives one away: no Works version record, and
// cells beyond the extent the file's own sheet record declares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wkscat {

struct ForeignSigns {
    bool noVersionRecord = false;
    // Cells beyond the declared extent. libwks gives a file without a sheet record the
    // reader's own extent (256 columns by 32700 rows), which cannot be told from a record
    // declaring as much: the cells beyond it count the same.
    uint64_t cellsOutside = 0;
    uint32_t declaredColumns = 0;
    uint32_t declaredRows = 0;
};

// What the signs say, as the end of a sentence ("it may be another program's worksheet
// ...: the file holds no Works version record, and ..."); nothing when there is none.
std::optional<std::string> ForeignSheetFinding(const ForeignSigns& signs);

} // namespace wkscat
