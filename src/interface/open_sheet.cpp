// Opening a sheet for a host of the module: the shared open, then the system's locale.
#include "interface/open_sheet.h"

#include "interface/system_locale.h"
#include "reading/sheet_open.h"

namespace {

using namespace wks;

// The module opens a sheet whose data end before any cell (it delivers no cell) and refuses
// every other end of the scan that finds no cell.
bool ModuleAccepts(HeaderEnd end) {
    return end == HeaderEnd::FirstCell || end == HeaderEnd::DataEnded;
}

} // namespace

extern "C" WksSheet* WKS_CALL OpenSheet(WksReaderInstance* instance, WksHostWord textAllocUser,
                                        uint32_t /*argument3*/, WksTextAllocFn textAlloc,
                                        uint32_t /*argument5*/) {
    if (instance == nullptr || instance->host == nullptr || instance->stream == nullptr) {
        return nullptr;
    }
    WksSheet* context = NewSheet(instance->host, instance->stream, textAlloc, textAllocUser);
    if (context == nullptr) return nullptr;
    context->instance = instance;
    if (!ModuleAccepts(ReadSheetHeader(context))) {
        CloseAndFreeSheet(context);
        return nullptr;
    }
    ReadSystemLocale(context);
    return context;
}

extern "C" int32_t WKS_CALL CloseSheet(WksSheet* context) {
    if (context == nullptr) return -1;
    CloseAndFreeSheet(context);
    return 0;
}
