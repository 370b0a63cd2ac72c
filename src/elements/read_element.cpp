// The element stream: the sheet description, the column widths, the row heights, then the
// cells in file order.
#include "elements/read_element.h"

#include <cstring>

#include "elements/record_handlers.h"
#include "host/host_calls.h"
#include "records/record_reader.h"

namespace {

using namespace wks;

// The default font the sheet description names.
constexpr char kDefaultFace[] = "Times";
constexpr uint32_t kDefaultFontSize = 12;
constexpr uint8_t kDefaultPitchAndFamily = 0x12;
constexpr uint32_t kSheetInfoTwo = 2;

void DeliverSheetInfo(WksSheet* context, WksSheetInfo* info) {
    info->kind = WKS_ELEMENT_SHEET_INFO;
    info->two = kSheetInfoTwo;
    info->hasFont = 1;
    WksFontBlock* font = &info->fontBlock;
    // The block's last two bytes are not the sheet description's to write.
    std::memset(font->faceName, 0, sizeof(font->faceName));
    // Copies six bytes, the five letters and their terminator; the rest of the name stays zero.
    std::memcpy(font->faceName, kDefaultFace, sizeof(kDefaultFace));
    font->size = kDefaultFontSize;
    std::memset(font->styleFlags, 0, sizeof(font->styleFlags));
    font->reserved = 0;
    font->pitchAndFamily = kDefaultPitchAndFamily;
    info->rowCount = context->rowCount;
    info->columnCount = context->columnCount;
    info->sheetFlag2 = context->sheetFlags[2];
    info->sheetFlag1 = context->sheetFlags[1];
    info->defaultColumnWidth = context->defaultColumnWidth;
    info->defaultRowHeight = context->defaultRowHeight;
    for (uint32_t i = 0; i < 4; ++i) info->margins[i] = context->margins[i];
    info->orientation = context->orientation;
    info->minusOne = 0xFFFFFFFF;
    // One past the last column, because the width search starts just below the cursor and runs
    // downwards.
    context->columnCursor = static_cast<int32_t>(kColumnTableSize);
    context->deliveryState = 0;
}

// Finds the next column whose width differs from the default, from the highest down, one per call.
// If only entries 5 and 2 differ, the first call gives index 6 and leaves the cursor at 5, the
// second gives index 3 and leaves it at 2, and the third finds nothing.
bool DeliverColumnWidth(WksSheet* context, WksColumnWidth* column) {
    for (int32_t i = context->columnCursor - 1; i >= 0; --i) {
        if (context->columnWidths[i] != context->defaultColumnWidth) {
            column->kind = WKS_ELEMENT_COLUMN_WIDTH;
            column->index = static_cast<uint32_t>(i) + 1;
            column->indexCopy = column->index;
            column->width = context->columnWidths[i];
            context->columnCursor = i;
            return true;
        }
    }
    // At 0 the cursor keeps later ReadElement calls from searching again.
    context->columnCursor = 0;
    return false;
}

// Takes the head off the row height list, which must not be empty. The fields and the next link
// are read before the entry is freed.
void DeliverRowHeight(WksSheet* context, WksRowHeight* row) {
    RowHeightEntry* entry = context->rowHeights;
    row->kind = WKS_ELEMENT_ROW_HEIGHT;
    row->index = entry->row;
    row->indexCopy = entry->row;
    row->height = entry->height;
    context->rowHeights = entry->next;
    HostFree(context->host, entry);
}

} // namespace

int32_t wks::ReadCellElement(WksSheet* context, WksOutputElement* element) {
    element->cell.kind = WKS_ELEMENT_CELL;
    element->cell.zero132 = 0;
    for (;;) {
        if (NextRecord(context) == RecordRead::EndOfData) return 1;
        if (context->recordType == kEndOfFileType) return 1;
        const RecordHandlers* kind = FindRecordHandlers(context->recordType);
        if (kind == nullptr || kind->cell == nullptr) {
            ConsumeRecord(context);
            continue;
        }
        // A text's continuation has no cell handler, so it is never counted: the part that
        // reads the text joins it, the others step over it as over any record.
        const uint64_t ordinal = context->cellRecords++;
        // The ordinal is taken before this test, so a part also counts the cells it steps over and
        // its block numbers agree with the other parts'. With 3 parts and blocks of 100, ordinal
        // 250 is in block 2 and goes to part 2, while ordinal 300 is in block 3 and goes to part
        // 0.
        if (context->partCount > 1) {
            const uint64_t block = ordinal / context->partBlock;
            if (block % context->partCount != context->partIndex) {
                ConsumeRecord(context);
                continue;
            }
            context->cellBlock = block;
        }
        // The handler has consumed its record even when it yields no element, so the loop simply
        // moves on.
        if (kind->cell(context, element) == CellOutcome::Element) return 0;
    }
}

extern "C" int32_t WKS_CALL ReadElement(WksSheet* context, WksOutputElement* element) {
    if (context == nullptr || element == nullptr) return 1;
    if (context->deliveryState == kSheetInfoPending) {
        DeliverSheetInfo(context, &element->sheet);
        return 0;
    }
    // When the search finds no further width, the same call falls through to the row heights or
    // the cells, so the caller never gets an empty result between the stages.
    if (context->columnCursor > 0 && DeliverColumnWidth(context, &element->column)) return 0;
    if (context->rowHeights != nullptr) {
        DeliverRowHeight(context, &element->row);
        return 0;
    }
    return ReadCellElement(context, element);
}
