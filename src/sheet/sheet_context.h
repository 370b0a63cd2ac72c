// The state of one open sheet, from OpenSheet to CloseSheet: the handle hosts know as
// WksSheet. Its record cursor and settings part come first, so the layers below take the
// part they read and the sheet passes for it.
#pragma once

#include <cstdint>

#include "settings/number_index.h"
#include "settings/settings_entries.h"
#include "settings/sheet_settings.h"
#include "sheet/cell_value.h"
#include "wksreader.h"

namespace wks {

constexpr uint32_t kMonthSlots = 13;

// deliveryState before the sheet description has been delivered.
constexpr int32_t kSheetInfoPending = -1;

} // namespace wks

struct WksSheet : wks::SheetSettings {
    WksTextAllocFn textAlloc;
    WksHostWord textAllocUser;
    WksReaderInstance* instance;
    int32_t deliveryState;

    int32_t columnCursor;
    const wks::CellStyle* currentStyle;
    uint32_t swapDoubles;
    // The value of the cell the last handler delivered.
    wks::CellValue cellValue;
    // Set by a face that reads a cell's style from currentStyle (libwks): the element then
    // takes only the alignment word and the text colour, which the cell's kind and value
    // change, and not the rest of the style.
    bool styleLeftInSheet;
    // Set by a face whose caller wants numbers as values only (libwks on request): a number's
    // or a formula's cell gets no text, only the colour its format gives it.
    bool skipNumberTexts;
    // Set by a face that keeps a cell's text only until the next cell is read (libwks): a
    // number's or a formula's text is rendered into this buffer of kFormatBufferSize bytes
    // and given from there, its length in numberTextLength, where the text allocator would
    // be asked for a copy.
    char* numberTextBuffer;
    uint32_t numberTextLength;
    // Set by a face that reads a sheet in parts on several threads (libwks on request): the
    // cell records are counted in blocks of partBlock, and only those of the blocks
    // partIndex, partIndex + partCount, ... are read; the others are stepped over as the
    // reading of all of them would step over them. partCount 0 or 1 reads every block.
    uint32_t partCount;
    uint32_t partIndex;
    uint32_t partBlock;
    // The cell records met so far, and the block of the last cell delivered.
    uint64_t cellRecords;
    uint64_t cellBlock;

    // Locale settings, read at open and fixed afterwards.
    char currencyChar;
    char thousandsChar;
    char decimalChar;
    const char* amText;
    const char* pmText;
    const char* monthNames[wks::kMonthSlots];
};
