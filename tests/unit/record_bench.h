// Helpers shared by the settings, element and cell tests: one record loaded straight into
// an opened sheet's cursor so a handler can be called on it alone, the settings a sheet
// holds as one comparable value, and the sample files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "records/record_poison.h"
#include "records/record_reader.h"
#include "sheet/sheet_context.h"
#include "sheet_session.h"
#include "wks_writer.h"

namespace wkstest {

using Bytes = std::vector<uint8_t>;

// Puts one record at the head of the sheet's buffer and makes it current, as NextRecord
// leaves it (the bytes beyond it poisoned under ASan), with nothing behind it.
inline void LoadRecord(WksSheet* sheet, uint32_t type, const Bytes& body) {
    const Bytes record = WksWriter(false).record(type, body).build();
    ASSERT_LE(record.size(), sizeof(sheet->buffer));
    wks::UnpoisonRecordBuffer(sheet);
    std::memcpy(sheet->buffer, record.data(), record.size());
    sheet->recordPtr = sheet->buffer;
    sheet->bufferedBytes = static_cast<int32_t>(record.size());
    sheet->dataEnded = false;
    ASSERT_EQ(wks::NextRecord(sheet), wks::RecordRead::Current);
}

// A sheet opened on a file with a version record and nothing else, ready for LoadRecord.
inline Bytes BareFile() { return WksWriter().version(4).build(); }

// Everything the settings handlers may change, with the lists reduced to their heads.
struct SettingsSnapshot {
    uint32_t columnCount, rowCount, defaultColumnWidth, defaultRowHeight, orientation;
    uint32_t columnWidths[wks::kColumnTableSize];
    uint32_t sheetFlags[3];
    uint32_t margins[4];
    const void* rowHeights;
    const void* fonts;
    const void* styles;

    explicit SettingsSnapshot(const WksSheet* s)
        : columnCount(s->columnCount), rowCount(s->rowCount),
          defaultColumnWidth(s->defaultColumnWidth), defaultRowHeight(s->defaultRowHeight),
          orientation(s->orientation), rowHeights(s->rowHeights), fonts(s->fonts),
          styles(s->styles) {
        std::memcpy(columnWidths, s->columnWidths, sizeof(columnWidths));
        std::memcpy(sheetFlags, s->sheetFlags, sizeof(sheetFlags));
        std::memcpy(margins, s->margins, sizeof(margins));
    }
    bool operator==(const SettingsSnapshot& o) const {
        return columnCount == o.columnCount && rowCount == o.rowCount &&
               defaultColumnWidth == o.defaultColumnWidth &&
               defaultRowHeight == o.defaultRowHeight && orientation == o.orientation &&
               std::memcmp(columnWidths, o.columnWidths, sizeof(columnWidths)) == 0 &&
               std::memcmp(sheetFlags, o.sheetFlags, sizeof(sheetFlags)) == 0 &&
               std::memcmp(margins, o.margins, sizeof(margins)) == 0 &&
               rowHeights == o.rowHeights && fonts == o.fonts && styles == o.styles;
    }
};

// The sample file's bytes, or nothing when the folder or the file is absent.
inline std::optional<Bytes> CorpusFile(const std::string& name) {
    std::ifstream in(std::string(WKS_CORPUS_DIR) + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Closes the sheet and the instance; every block must have come back, each exactly once.
inline void ExpectAllReturned(SheetSession& s) {
    s.close();
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
    EXPECT_EQ(s.heap.badFrees(), 0u);
}

// A session whose end checks that every block came back, each exactly once.
struct CheckedSheetSession : SheetSession {
    using SheetSession::SheetSession;
    ~CheckedSheetSession() { ExpectAllReturned(*this); }
};

// Opens, reads every element and closes; the heap must be left as it was found.
inline std::vector<Delivered> ReadWhole(const Bytes& file) {
    SheetSession s(file);
    std::vector<Delivered> elements;
    EXPECT_TRUE(s.open());
    elements = s.readAll();
    ExpectAllReturned(s);
    return elements;
}

} // namespace wkstest
