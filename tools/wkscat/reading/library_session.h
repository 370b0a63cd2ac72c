// One file through libwks, the reader linked into wkscat: the sheet's information and cells
// handed on as the elements the module would deliver for them, each cell with its typed
// value beside it, and what the library tells of the file beyond them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "codepage.h"
#include "outcome.h"
#include "reading/foreign_sheet.h"
#include "reading/sheet_session.h"

namespace wkscat {

// Reads the sheet of the file at path ("-": standard input) and hands each element to sink
// in delivery order. heapLimit bounds the bytes the library may hold at once (0: no bound).
// The locale characters are read on the calling thread, as the module's POSIX layer reads
// the process's locale (on Windows the regional settings). Unless Converted or Empty, error
// says what went wrong. signs tells what marks the file as perhaps another program's.
// What of the cells a sink needs, for a reading that spares the rest.
using NumberTextNeed = bool (*)(const wks_cell& cell);
struct LibraryReading {
    // When given, names the number and formula cells whose text the sink needs: the sheet is
    // read without the numbers' texts, most of a number's cost, and only those cells' are
    // rendered (the others come with none).
    NumberTextNeed numberTextNeeded = nullptr;
    // A cell's element holds its place and text only, the style's fields all 0; its typed
    // cell (and its style record) is there as always.
    bool placesOnly = false;
    // A part of a reading in parts (wks.h): part partIndex of partCount (0 or 1: the whole
    // sheet), each element with its block. The elements ahead of the cells come in part 0
    // alone, and a part without a cell of its own is Empty.
    uint32_t partCount = 0;
    uint32_t partIndex = 0;
    uint32_t partBlock = 0; // cell records a block, 0: the library's
};
Outcome ReadLibrarySheet(const std::string& path, uint64_t heapLimit,
                         const std::function<void(const Element&)>& sink, std::string& error,
                         ForeignSigns& signs, const LibraryReading& reading = {});

// Reads the sheet as ReadLibrarySheet does and writes it whole as an xlsx file at xlsxPath
// (docs/xlsx.md): one worksheet named sheetName, the texts decoded from codePage. Each cell
// is handed to seen as it is read, as the element ReadLibrarySheet would give (the sheet's
// information is not); false from seen stops the reading (Stopped). heapLimit bounds libwks,
// not the writer. Unless Converted or Empty, error says what went wrong and what is at
// xlsxPath is no output.
Outcome WriteLibrarySheetAsXlsx(const std::string& path, uint64_t heapLimit,
                                const std::string& sheetName, const CodePage& codePage,
                                const std::string& xlsxPath,
                                const std::function<bool(const Element&)>& seen, std::string& error,
                                ForeignSigns& signs);

} // namespace wkscat
