/*
 * Takes a sheet from its allocation to its first cell, and finally to its release. NewSheet
 * prepares a context without touching the stream, ReadSheetHeader then opens the stream and passes
 * the records before the cells to their handlers, and CloseAndFreeSheet ends both stream and
 * context. The record cursor inside the context carries the position from one step to the next.
 */
#include "reading/sheet_open.h"

#include <cstring>

#include "elements/record_handlers.h"
#include "host/host_calls.h"
#include "records/record_reader.h"
#include "sheet/byte_order.h"
#include "sheet/sheet_lists.h"

namespace wks {

namespace {

// Set before any record is read, so a layout setting the file leaves out keeps its default.
void SetLayoutDefaults(WksSheet* context) {
    context->columnCount = kDefaultColumnCount;
    context->rowCount = kDefaultRowCount;
    context->defaultColumnWidth = kDefaultColumnWidth;
    for (uint32_t& width : context->columnWidths) width = kDefaultColumnWidth;
    context->defaultRowHeight = kDefaultRowHeight;
    for (uint32_t i = 0; i < 4; ++i) context->margins[i] = kDefaultMargins[i];
}

HeaderEnd ScanHeader(WksSheet* context) {
    for (;;) {
        if (NextRecord(context) == RecordRead::EndOfData) return HeaderEnd::DataEnded;
        const RecordHandlers* kind = FindRecordHandlers(context->recordType);
        const ScanAction action = kind != nullptr ? kind->scan : ScanAction::Skip;
        switch (action) {
        // The record stays unconsumed, so the next NextRecord loads the same cell again.
        case ScanAction::Stop: return HeaderEnd::FirstCell;
        case ScanAction::Fail: return HeaderEnd::EndOfFileRecord;
        case ScanAction::Skip: ConsumeRecord(context); break;
        case ScanAction::Handle:
            // Nothing is consumed here after the handler: it has to move past its record itself,
            // or the loop would meet the same one again.
            if (kind->settings(context) == SettingsVerdict::Refuse) return HeaderEnd::Refused;
            break;
        }
    }
}

} // namespace

WksSheet* NewSheet(const WksHostServices* host, WksInputStream* stream, WksTextAllocFn textAlloc,
                   WksHostWord textAllocUser) {
    auto* context = static_cast<WksSheet*>(HostAllocate(host, sizeof(WksSheet)));
    if (context == nullptr) return nullptr;
    std::memset(context, 0, sizeof(*context));
    context->host = host;
    context->textAlloc = textAlloc;
    context->textAllocUser = textAllocUser;
    context->stream = stream;
    context->deliveryState = kSheetInfoPending;
    // Zeroing is not enough for the cursor: its recordPtr must point at the buffer.
    ResetRecordCursor(context);
    SetLayoutDefaults(context);
    return context;
}

HeaderEnd ReadSheetHeader(WksSheet* context) {
    const DoubleOrder order = ProbeDoubleOrder();
    // Checked before Open, so this refusal leaves the stream unopened.
    if (order == DoubleOrder::Unknown) return HeaderEnd::StreamRefused;
    context->swapDoubles = order == DoubleOrder::Big ? 1u : 0u;
    if (context->stream->Open(context->stream) == 0) return HeaderEnd::StreamRefused;
    // The file's first record is skipped unread, whatever its type and length.
    if (SkipRecord(context) == RecordRead::EndOfData) return HeaderEnd::NoFirstRecord;
    return ScanHeader(context);
}

void CloseAndFreeSheet(WksSheet* context) {
    // Close comes first, since the stream is reached through the context being freed.
    context->stream->Close(context->stream);
    FreeSheet(context);
}

} // namespace wks
