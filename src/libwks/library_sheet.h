// The sheet a libwks caller holds: the core's context with the services the library gives
// it (a heap over the caller's allocator, a stream over the caller's bytes, two arenas for
// texts), what the open read of the sheet, and where the cell stream stands.
#pragma once

#include <cstdint>

#include "format/render_value.h"
#include "libwks/byte_source.h"
#include "libwks/text_arena.h"
#include "sheet/sheet_context.h"
#include "wks.h"
#include "wksreader.h"

struct wks_sheet {
    wks_allocator allocator;
    // Set by any allocation the allocator refused: what the core then does without (a
    // text, a font, an index) would be lost silently, so the caller hears of it instead.
    bool outOfMemory;
    WksHostServices services; // its heap word holds this sheet
    WksInputStream stream;    // its first reserved bytes hold this sheet
    wks::ByteSource source;
    // Texts made at open (designators, month names) live as long as the sheet; a cell's
    // texts until the next cell.
    wks::TextArena sheetTexts;
    wks::TextArena cellTexts;
    wks::TextArena* texts; // the arena the text allocator serves now
    // The last text the allocator gave and its size: a cell's text is the last one made for
    // it, its terminator at the end, so its length is known without measuring.
    const char* lastText;
    uint32_t lastTextSize;
    // A number's text, rendered here by the core (its numberTextBuffer) rather than copied
    // into cellTexts: it too lives until the next cell.
    char numberText[wks::kFormatBufferSize];
    WksSheet* context;

    wks_sheet_info info;
    wks_index_length* lengths; // the column widths, then the row heights, of info

    // The records the cells' style pointers name (libwks/style_records.h): the one of the
    // cells without a style, and one per style number a cell has named (null until then).
    wks_style unstyled;
    wks_style** styleRecords;
    uint32_t styleRecordCapacity;
    // The record of the last cell given: a cell rendered as it is read is checked against
    // it rather than looked for in styleRecords.
    const wks_style* lastStyle;

    WksOutputElement element;
    bool cellPending; // element holds the first cell, read at open
    wks_status ended; // WKS_OK while cells may come, else what every later call returns
};

namespace wks {

// Memory from the sheet's allocator, marking the sheet when it gives none.
void* LibraryAllocate(wks_sheet* sheet, size_t size);
void LibraryRelease(wks_sheet* sheet, void* block);

} // namespace wks
