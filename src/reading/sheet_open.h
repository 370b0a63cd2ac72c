// Opening a sheet, as both faces do it: the context with its defaults, the byte order, the
// stream and the header scan of the settings records. The locale is each face's own.
#pragma once

#include <cstdint>

#include "sheet/sheet_context.h"
#include "wksreader.h"

namespace wks {

// How the header scan ended.
enum class HeaderEnd : uint8_t {
    FirstCell,       // a cell record is current, unconsumed
    DataEnded,       // the data ended before any cell
    EndOfFileRecord, // an end-of-file record stood before any cell
    Refused,         // a version record gave a version the reader does not read
    NoFirstRecord,   // the stream ended within the file's first record, or gave none
    StreamRefused,   // the stream would not open, or the byte order is unknown
};

// The context for one open of stream, from host's heap, its texts from textAlloc; null when
// the heap gives no room. Nothing is read yet.
WksSheet* NewSheet(const WksHostServices* host, WksInputStream* stream, WksTextAllocFn textAlloc,
                   WksHostWord textAllocUser);
// Probes the byte order, opens the stream, skips the first record and reads the settings
// up to the first cell.
HeaderEnd ReadSheetHeader(WksSheet* context);
// Closes the stream and returns everything the sheet holds to its heap.
void CloseAndFreeSheet(WksSheet* context);

} // namespace wks
