// Opening a sheet: the context, the byte order, the header scan of the settings records,
// the locale and the month names.
#include "interface/open_sheet.h"

#include <cstring>

#include "elements/record_handlers.h"
#include "host/host_calls.h"
#include "records/record_reader.h"
#include "sheet/byte_order.h"
#include "sheet/locale_settings.h"
#include "sheet/sheet_lists.h"

namespace {

using namespace wks;

// Runs before the header scan, so a setting that no record supplies keeps its default.
void SetLayoutDefaults(WksSheet* context) {
    context->columnCount = kDefaultColumnCount;
    context->rowCount = kDefaultRowCount;
    context->defaultColumnWidth = kDefaultColumnWidth;
    for (uint32_t& width : context->columnWidths) width = kDefaultColumnWidth;
    context->defaultRowHeight = kDefaultRowHeight;
    for (uint32_t i = 0; i < 4; ++i) context->margins[i] = kDefaultMargins[i];
}

// Reads the settings records up to the first cell. false: the file is refused.
bool ScanHeader(WksSheet* context) {
    for (;;) {
        // The end of the data counts as success, even when the last record is cut short, so a file
        // without cells still opens.
        if (NextRecord(context) != 0) return true; // data ended before any cell
        const RecordHandlers* kind = FindRecordHandlers(context->recordType);
        // A type with no handlers is skipped, so an unknown record does not refuse the file.
        const ScanAction action = kind != nullptr ? kind->scan : ScanAction::Skip;
        switch (action) {
        // The stopping record is left unconsumed, so it is still current for the first read after
        // opening.
        case ScanAction::Stop: return true;
        case ScanAction::Fail: return false;
        // NextRecord loads the header at the cursor without moving past it, so a skipped record
        // must be consumed or the loop would meet it again forever. A record of length 2 moves the
        // cursor 6 bytes, header included.
        case ScanAction::Skip: ConsumeRecord(context); break;
        case ScanAction::Handle:
            // Nothing is consumed here, so the handler itself has to move past its record.
            if (kind->settings(context) != 0) return false;
            break;
        }
    }
}

bool OpenStream(WksSheet* context) {
    const DoubleOrder order = ProbeDoubleOrder();
    if (order == DoubleOrder::Unknown) return false;
    context->swapDoubles = order == DoubleOrder::Big ? 1u : 0u;
    if (context->stream->Open(context->stream) == 0) return false;
    // The file's first record is skipped unread, whatever its type and length.
    if (SkipRecord(context) != 0) return false;
    return ScanHeader(context);
}

} // namespace

extern "C" WksSheet* WKS_CALL OpenSheet(WksReaderInstance* instance, WksHostWord textAllocUser,
                                        uint32_t /*argument3*/, WksTextAllocFn textAlloc,
                                        uint32_t /*argument5*/) {
    if (instance == nullptr || instance->host == nullptr || instance->stream == nullptr) {
        return nullptr;
    }
    const WksHostServices* host = instance->host;
    auto* context = static_cast<WksSheet*>(HostAllocate(host, sizeof(WksSheet)));
    if (context == nullptr) return nullptr;
    // HostAllocate does not promise zeroed memory, and FreeSheet may run before later steps have
    // filled their fields.
    std::memset(context, 0, sizeof(*context));
    context->host = host;
    context->textAlloc = textAlloc;
    context->textAllocUser = textAllocUser;
    context->instance = instance;
    context->stream = instance->stream;
    context->deliveryState = kSheetInfoPending;
    // Must follow the memset, which would set recordPtr back to null.
    ResetRecordCursor(context);
    SetLayoutDefaults(context);

    if (!OpenStream(context)) {
        // The stream is reached through the context, so it is closed before the context is freed.
        context->stream->Close(context->stream);
        FreeSheet(context);
        return nullptr;
    }
    ReadLocaleSettings(context);
    ReadMonthNames(context);
    return context;
}

extern "C" int32_t WKS_CALL CloseSheet(WksSheet* context) {
    if (context == nullptr) return -1;
    context->stream->Close(context->stream);
    FreeSheet(context);
    return 0;
}
