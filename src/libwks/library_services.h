// The services the core asks of a host, given by the library over a sheet's own allocator
// and byte source: the heap, the input stream and the text allocator.
#pragma once

#include "libwks/library_sheet.h"

namespace wks {

// Points the sheet's heap, stream and text allocator at the sheet itself.
void BindServices(wks_sheet* sheet);
// The text allocator the core is given, with its user word for sheet.
WksTextAllocFn LibraryTextAllocator();
WksHostWord LibraryTextUser(wks_sheet* sheet);

} // namespace wks
