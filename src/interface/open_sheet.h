// The entry points that open and close a sheet: plain C functions with the host's calling
// convention, letting no C++ exception out.
#pragma once

#include "wksreader.h"

extern "C" {

// The sheet, its settings read and the first cell current; null when the file is refused
// or the heap gives no room.
WksSheet* WKS_CALL OpenSheet(WksReaderInstance* instance, WksHostWord textAllocUser,
                             uint32_t argument3, WksTextAllocFn textAlloc, uint32_t argument5);
// Closes the stream and returns everything the sheet holds to the heap; -1 for no sheet.
int32_t WKS_CALL CloseSheet(WksSheet* sheet);
}
