// The state of one open sheet, from OpenSheet to CloseSheet.
#pragma once

#include <cstdint>

#include "records/record_limits.h"
#include "settings/number_index.h"
#include "settings/settings_entries.h"
#include "wksreader.h"

namespace wks {

// Columns a sheet's width table covers; a column record for one beyond it is ignored.
constexpr uint32_t kColumnTableSize = 256;
constexpr uint32_t kMonthSlots = 13;

// Layout defaults, in the length unit of the elements.
constexpr uint32_t kDefaultColumnCount = 256;
constexpr uint32_t kDefaultRowCount = 32700;
constexpr uint32_t kDefaultColumnWidth = 960;
constexpr uint32_t kDefaultRowHeight = 240;
constexpr uint32_t kDefaultMargins[4] = {1800, 1800, 1440, 1440};

// deliveryState before the sheet description has been delivered.
constexpr int32_t kSheetInfoPending = -1;

} // namespace wks

struct WksSheet {
    const WksHostServices* host;
    WksTextAllocFn textAlloc;
    uint32_t textAllocUser;
    WksReaderInstance* instance;
    int32_t deliveryState;
    WksInputStream* stream;

    // The record cursor.
    uint32_t recordType;
    uint32_t recordLength;
    int32_t bufferedBytes;
    uint8_t* recordPtr;
    uint8_t buffer[wks::kRecordBufferSize];
    // Set once the data has ended; every later NextRecord reports the end without reading.
    bool dataEnded;

    uint32_t columnCount;
    uint32_t rowCount;
    uint32_t defaultColumnWidth;
    uint32_t columnWidths[wks::kColumnTableSize];
    uint32_t defaultRowHeight;
    wks::RowHeightEntry* rowHeights;
    uint32_t sheetFlags[3];
    uint32_t margins[4];
    uint32_t orientation;
    int32_t columnCursor;
    wks::FontEntry* fonts;
    wks::StyleEntry* styles;
    // Fonts and styles by number, beside their lists.
    wks::NumberIndexState fontIndex;
    wks::NumberIndexState styleIndex;
    const wks::StyleEntry* currentStyle;
    uint32_t swapDoubles;

    // Locale settings, read at open and fixed afterwards.
    char currencyChar;
    char thousandsChar;
    char decimalChar;
    const char* amText;
    const char* pmText;
    const char* monthNames[wks::kMonthSlots];
};

namespace wks {
using SheetContext = ::WksSheet;

// Copies text into a buffer from the sheet's text allocator; null when it gives none.
const char* DupText(SheetContext* context, const char* text);
// The same for a text of known length that need not be terminated.
const char* DupTextN(SheetContext* context, const char* text, uint32_t length);
} // namespace wks
