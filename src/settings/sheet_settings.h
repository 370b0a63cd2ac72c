// The part of a sheet that its settings records fill: the layout, the row heights and the
// font and style lists with their indices. It is read through the sheet's record cursor, and
// its lists live in the host heap it names, so it is that cursor with those fields added: a
// settings handler takes this part and a whole sheet passes wherever it is asked for.
#pragma once

#include <cstdint>

#include "records/record_cursor.h"
#include "settings/number_index.h"
#include "settings/settings_entries.h"
#include "settings/style_index.h"
#include "wksreader.h"

namespace wks {

// Columns a sheet's width table covers; a column record for one beyond it is ignored. A
// column number is one byte of its record, so every column a record can name has its slot.
constexpr uint32_t kColumnTableSize = 256;

// Layout defaults, in the length unit of the elements.
constexpr uint32_t kDefaultColumnCount = 256;
constexpr uint32_t kDefaultRowCount = 32700;
constexpr uint32_t kDefaultColumnWidth = 960;
constexpr uint32_t kDefaultRowHeight = 240;
constexpr uint32_t kDefaultMargins[4] = {1800, 1800, 1440, 1440};

// What a settings handler makes of its record for the header scan.
enum class SettingsVerdict : uint8_t {
    GoOn,   // read (or ignored); the scan goes on
    Refuse, // the file is one the reader does not read
};

struct SheetSettings : RecordCursor {
    const WksHostServices* host;

    uint32_t columnCount;
    uint32_t rowCount;
    uint32_t defaultColumnWidth;
    uint32_t columnWidths[kColumnTableSize];
    uint32_t defaultRowHeight;
    RowHeightEntry* rowHeights;
    uint32_t sheetFlags[3];
    uint32_t margins[4];
    uint32_t orientation;
    // Whether a Works version record stood among the settings, and its version number.
    bool versionRecordSeen;
    // Whether a sheet extent record set columnCount and rowCount (else they are the defaults).
    bool extentRecordSeen;
    uint32_t version;
    FontEntry* fonts;
    StyleEntry* styles;
    // Fonts by number, and what a cell takes from each style by number, beside their lists.
    NumberIndexState fontIndex;
    StyleIndexState styleIndex;
    // A style's fields for a cell when the style index has been given up and the list walked.
    CellStyle walkedStyle;
};

} // namespace wks
