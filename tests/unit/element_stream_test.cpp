// The element stream: its order, what each element kind writes into the host's buffer and
// what it leaves alone, and how the stream ends.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <tuple>
#include <vector>

#include "record_bench.h"

using namespace wkstest;

namespace {

// kind, then index or column, then width, height or row.
using Summary = std::tuple<uint32_t, uint32_t, uint32_t>;

// Reduces each delivered element to a small tuple, so a whole stream can be compared with a
// literal list in one check. The kind decides which member of the element is read. The sheet
// description has no index to compare, so its two numbers stay 0.
std::vector<Summary> Summarise(const std::vector<Delivered>& elements) {
    std::vector<Summary> out;
    for (const Delivered& d : elements) {
        const WksOutputElement& e = d.element;
        switch (e.kind) {
        case WKS_ELEMENT_SHEET_INFO: out.emplace_back(e.kind, 0, 0); break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            out.emplace_back(e.kind, e.column.index, e.column.width);
            break;
        case WKS_ELEMENT_ROW_HEIGHT: out.emplace_back(e.kind, e.row.index, e.row.height); break;
        // Cells land here, and so would a kind the switch does not name. The kind stays in the
        // tuple, so the comparison would still show it.
        default: out.emplace_back(e.kind, e.cell.column, e.cell.row); break;
        }
    }
    return out;
}

constexpr uint32_t kInfo = WKS_ELEMENT_SHEET_INFO, kCol = WKS_ELEMENT_COLUMN_WIDTH,
                   kRow = WKS_ELEMENT_ROW_HEIGHT, kCell = WKS_ELEMENT_CELL;

// Byte ranges [from, to) of the buffer.
struct Span {
    // Half-open, so {0, 4} covers bytes 0 to 3 and two spans that share a bound do not overlap.
    uint32_t from, to;
};
using Mask = std::vector<bool>;

// One flag for each byte of the output element, false until a span covers it. Spans may overlap,
// but none may reach past WKS_OUTPUT_ELEMENT_SIZE, because the index into the vector is not
// checked.
Mask MaskOf(std::initializer_list<Span> spans) {
    Mask mask(WKS_OUTPUT_ELEMENT_SIZE, false);
    for (const Span& s : spans) {
        for (uint32_t i = s.from; i < s.to; ++i) mask[i] = true;
    }
    return mask;
}

// The left mask is taken by value, so the named constants stay unchanged when they are combined.
// The right one must be at least as long; masks from MaskOf all have the same length.
Mask operator|(Mask a, const Mask& b) {
    for (size_t i = 0; i < a.size(); ++i) a[i] = a[i] || b[i];
    return a;
}

// The bytes of one member of a record; the sheet description and the indexed elements hold
// no pointer, so their offsets are the same at either width.
#define WKS_MEMBER(record, member)                                                                 \
    Span {                                                                                         \
        static_cast<uint32_t>(offsetof(record, member)),                                           \
            static_cast<uint32_t>(offsetof(record, member) + sizeof(record::member))               \
    }
// Cell members are named instead of numbered because the record holds the text pointer, so the
// offsets after it can depend on the pointer's width.
#define CELL(member) WKS_MEMBER(WksCell, member)

// Bytes 4 to 7 and 102 to 103 lie in no span, so the sheet description must leave the host's
// values there. The spans add up to 4 + 94 + 4 = 102 bytes.
const Mask kSheetInfoBytes = MaskOf({{0, 4}, {8, 102}, {104, 108}});
const Mask kIndexedBytes = MaskOf({{0, 4}, {8, 20}}); // ColumnWidth and RowHeight
// A call that reports the end still writes these two fields, and must touch nothing else in the
// buffer.
const Mask kEndBytes = MaskOf({CELL(kind), CELL(zero132)});
// A cell without a style: position, text, alignment, colours and the presence words.
const Mask kCellBytes =
    MaskOf({CELL(kind), CELL(column), CELL(row), CELL(text), CELL(alignFlags), CELL(shadeColour),
            CELL(textColour), CELL(hasBorder), CELL(hasFont), CELL(zero124), CELL(zero132)});
// Style and colour are listed one by one, so any bytes between them stay outside the mask and must
// keep the host's values.
const Mask kBorderBytes =
    MaskOf({CELL(borders[0].style), CELL(borders[0].colour), CELL(borders[1].style),
            CELL(borders[1].colour), CELL(borders[2].style), CELL(borders[2].colour),
            CELL(borders[3].style), CELL(borders[3].colour)});
// The block is taken whole, so its reserved field and padding must be written too, with the same
// values in both runs.
const Mask kFontBytes = MaskOf({CELL(fontBlock)});

} // namespace

TEST(ElementStream, SheetWithNoSettingsGivesTheDescriptionAndEnds) {
    CheckedSheetSession s(WksWriter().build());
    ASSERT_TRUE(s.open());
    WksOutputElement e;
    // The buffer starts as zeros, so the non-zero values checked below must come from the call.
    // Which bytes a call writes is checked with canaries in EachKindWritesExactlyItsOwnBytes.
    std::memset(&e, 0, sizeof(e));
    ASSERT_EQ(s.api.ReadElement(s.sheet, &e), 0);
    const WksSheetInfo& info = e.sheet;
    EXPECT_EQ(info.kind, 10u);
    EXPECT_EQ(info.two, 2u);
    EXPECT_EQ(info.rowCount, 32700u);
    EXPECT_EQ(info.columnCount, 256u);
    EXPECT_EQ(info.sheetFlag2, 0u);
    EXPECT_EQ(info.sheetFlag1, 0u);
    EXPECT_EQ(info.defaultColumnWidth, 960u);
    EXPECT_EQ(info.defaultRowHeight, 240u);
    const uint32_t margins[4] = {1800, 1800, 1440, 1440};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.margins[i], margins[i]);
    EXPECT_EQ(info.orientation, 0u);
    EXPECT_EQ(info.hasFont, 1u);
    // The initialiser fills the rest of the array with zeros, so comparing all 32 bytes also
    // requires the delivered name to be zero after "Times".
    char face[32] = "Times";
    EXPECT_EQ(std::memcmp(info.fontBlock.faceName, face, sizeof(face)), 0);
    EXPECT_EQ(info.fontBlock.size, 12u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.fontBlock.styleFlags[i], 0);
    EXPECT_EQ(info.fontBlock.reserved, 0);
    EXPECT_EQ(info.fontBlock.pitchAndFamily, 0x12);
    EXPECT_EQ(info.minusOne, 0xFFFFFFFFu);
    // The end is repeatable: once the stream has returned 1, further calls must return 1 again
    // instead of starting over or failing.
    for (int call = 0; call < 3; ++call) EXPECT_EQ(s.api.ReadElement(s.sheet, &e), 1);
    s.close();
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
}

// Compares the complete stream, so a missing, extra or misplaced element fails. Records count
// columns and rows from 0 and elements from 1: columnWidth(9, 1234) arrives as {kCol, 10, 1234}.
// Columns run from the highest down, while row heights follow the records backwards: rows 4 and
// then 0 in the file arrive as 1 and then 5, which sorting from the highest would reverse.
TEST(ElementStream, OrderOfColumnsRowsAndCells) {
    struct Case {
        const char* what;
        WksWriter file;
        std::vector<Summary> elements;
    };
    // Returns a new writer for each case, so no record carries over from one case to the next.
    auto w = [] { return WksWriter().version(4); };
    // clang-format off
    const Case cases[] = {
        {"all columns at the default: the first cell follows", w().blank(0, 0, 0),
         {{kInfo, 0, 0}, {kCell, 1, 1}}},
        {"positions 2 and 9 differ: highest first",
         w().columnWidthChars(2, 5).columnWidth(9, 1234).blank(0, 0, 0),
         {{kInfo, 0, 0}, {kCol, 10, 1234}, {kCol, 3, 480}, {kCell, 1, 1}}},
        {"only position 255", w().columnWidth(255, 100), {{kInfo, 0, 0}, {kCol, 256, 100}}},
        {"only position 0", w().columnWidth(0, 100), {{kInfo, 0, 0}, {kCol, 1, 100}}},
        {"a column beyond the extent", w().extent(1, 1).columnWidth(100, 77),
         {{kInfo, 0, 0}, {kCol, 101, 77}}},
        {"row heights after the columns, newest first, then the cells",
         w().rowHeight(4, 300).columnWidth(0, 1).rowHeight(0, 400).number(1, 1, 0, 2.0),
         {{kInfo, 0, 0}, {kCol, 1, 1}, {kRow, 1, 400}, {kRow, 5, 300}, {kCell, 2, 2}}},
        {"data ending after the settings",
         w().columnWidth(3, 5).rowHeight(2, 250),
         {{kInfo, 0, 0}, {kCol, 4, 5}, {kRow, 3, 250}}},
        {"cells in file order",
         w().blank(5, 0, 0).number(0, 9, 0, 1.0).text(2, 2, 0, "x").compact(1, 1, 0, 0x192)
             .formula(3, 3, 0, 4.0).formula(4, 4, 0, 5.0, 0x5434),
         {{kInfo, 0, 0}, {kCell, 6, 1}, {kCell, 1, 10}, {kCell, 3, 3}, {kCell, 2, 2},
          {kCell, 4, 4}, {kCell, 5, 5}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Summarise(ReadWhole(c.file.build())), c.elements);
    }
}

// Between two cells, records without a cell handler are passed over, and settings records
// after the first cell change nothing.
TEST(ElementStream, RecordsWithoutACellHandlerAreSkipped) {
    // The same text record of type 51 stands on both sides of the first cell, and only the later
    // one may become an element. The two continuations follow a blank, so there is no text for
    // them to extend.
    const Bytes file = WksWriter()
                           .version(4)
                           .text(0, 0, 0, "late", 51) // before the first cell: skipped
                           .blank(0, 0, 0)
                           .record(13, {1, 2, 3})
                           .record(0x5400, {})
                           .record(0x5401, Bytes(12, 0))
                           .record(0x545C, {0, 0})
                           .continuation(0, 0, "orphan")
                           .continuation(0, 0, "orphan", 57)
                           .record(0x7FFF, Bytes(3, 0xFF))
                           .record(0x5480, Bytes(0xFFFF, 0x0E)) // longer than the buffer
                           .record(15, Bytes(30000, 'x'))       // a text cell too long to hold
                           .record(0xFFFF, {})
                           .rowHeight(1, 500)
                           .columnWidth(1, 500)
                           .extent(0, 0)
                           .version(0)
                           .text(1, 1, 0, "late", 51) // after it: a text cell
                           .endOfFile()
                           .build();
    const auto elements = ReadWhole(file);
    // Both type 51 records say "late", so the position tells them apart: {kCell, 2, 2} is the one
    // at (1, 1). No column or row element appears, although a width and a height of 500 stand
    // later in the file.
    EXPECT_EQ(Summarise(elements),
              (std::vector<Summary>{{kInfo, 0, 0}, {kCell, 1, 1}, {kCell, 2, 2}}));
    // Stops the test here on a wrong count, because the lines below index the vector directly.
    ASSERT_EQ(elements.size(), 3u);
    // extent(0, 0) comes after the first cell, so the column count is the same 256 that a sheet
    // with no settings reports.
    EXPECT_EQ(elements[0].element.sheet.columnCount, 256u);
    EXPECT_EQ(elements[2].text, "late");
}

// A cell record stops the header scan whatever its length, so the settings after it are
// never read; an end-of-file record of any length refuses the file.
TEST(ElementStream, HeaderScanStopsAtAnyCellAndFailsAtAnyEnd) {
    // The two-byte record ends the scan without giving a cell of its own. Just one cell arrives
    // and no row element, so the height of 300 was passed over.
    const Bytes stops = WksWriter()
                            .version(4)
                            .record(0x000C, {0, 0}) // a blank cell too short to be one
                            .rowHeight(0, 300)
                            .number(0, 0, 0, 1.0)
                            .build();
    EXPECT_EQ(Summarise(ReadWhole(stops)), (std::vector<Summary>{{kInfo, 0, 0}, {kCell, 1, 1}}));

    for (const Bytes& body : {Bytes{}, Bytes{1, 2, 3}}) {
        CheckedSheetSession s(WksWriter().version(4).record(0x0001, body).blank(0, 0, 0).build());
        EXPECT_FALSE(s.open());
        // The refused open must have closed the stream by itself, once, before the test calls
        // close. The close that follows has to cope with a session that did not open, and leave no
        // block behind.
        EXPECT_EQ(s.stream.closes(), 1u);
        s.close();
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
    }
}

// The first two cases put a second blank cell after the end record, and it must not be delivered.
// In the last case the header announces 6 bytes but only 2 follow, which counts as the end and not
// as an error.
TEST(ElementStream, EndOfFileRecordOrEndOfDataEndsForGood) {
    struct Case {
        const char* what;
        Bytes file;
    };
    // clang-format off
    const Case cases[] = {
        {"an end-of-file record",
         WksWriter().version(4).blank(0, 0, 0).endOfFile().blank(1, 1, 0).endOfFile().build()},
        {"an end-of-file record with a body",
         WksWriter().version(4).blank(0, 0, 0).record(1, {9, 9}).blank(1, 1, 0).build()},
        {"the end of the data", WksWriter().version(4).blank(0, 0, 0).build()},
        {"a record cut short", WksWriter().version(4).blank(0, 0, 0).rawHeader(12, 6).raw({1, 2})
                                   .build()},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedSheetSession s(c.file);
        ASSERT_TRUE(s.open());
        WksOutputElement e;
        // The first call gives the sheet description and the second the cell at (0, 0), so the
        // calls in the loop below start exactly at the end.
        ASSERT_EQ(s.api.ReadElement(s.sheet, &e), 0);
        ASSERT_EQ(s.api.ReadElement(s.sheet, &e), 0);
        EXPECT_EQ(e.kind, kCell);
        EXPECT_EQ(e.cell.column, 1u);
        for (int call = 0; call < 4; ++call) {
            // Refilled before each call, so the kind and the zero checked below must be written
            // every time and cannot be left from the call before.
            std::memset(&e, 0x77, sizeof(e));
            EXPECT_EQ(s.api.ReadElement(s.sheet, &e), 1);
            // The end carries the same kind as a cell, so a host must go by the return value and
            // not by the kind to know that the stream is over.
            EXPECT_EQ(e.kind, kCell);
            EXPECT_EQ(e.cell.zero132, 0u);
        }
        s.close();
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
        EXPECT_EQ(s.heap.badFrees(), 0u);
    }
}

// Each call, on a buffer filled with a canary, writes exactly the bytes of the kind it
// delivers: run twice with two canaries, a byte outside the mask must still hold the canary
// and a byte inside it must hold the same value both times.
TEST(ElementStream, EachKindWritesExactlyItsOwnBytes) {
    WksWriter::Style bordered;
    bordered.borders12 = 0x21;
    bordered.borderColours12 = 0x96;
    // No font has this number, so cells of style 0 write the border bytes but leave the font block
    // alone.
    bordered.fontNumber = 0xFFFF;
    bordered.shading = 0x0462;
    WksWriter::Style withFont;
    withFont.layout = 0x24;
    withFont.fontNumber = 0;
    // Not every record gives an element: the continuation joins the text before it, and the second
    // formula, whose bytes are a NaN, gives none. The first formula holds minus infinity and is
    // still delivered. Style number 9 does not exist, so its cells write the same bytes as cells
    // without a style.
    const Bytes file = WksWriter()
                           .version(4)
                           .extent(3, 3)
                           .font(0x5B, "Arial", 0x22, 20)
                           .style(bordered) // style 0
                           .style(withFont) // style 1
                           .columnWidth(1, 500)
                           .rowHeight(2, 300)
                           .blank(0, 0, 9) // no such style
                           .blank(1, 0, 0)
                           .text(2, 0, 1, "AB")
                           .continuation(2, 0, "CD")
                           .number(3, 0, 9, 2.0)
                           .formulaBytes(0, 1, 9, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF})
                           .formulaBytes(1, 1, 9, {1, 0, 0, 0, 0, 0, 0xF0, 0x7F}) // none
                           .compact(2, 1, 1, 0x192)
                           .endOfFile()
                           .build();
    // Entry n belongs to call n: nine elements, then two calls at the end. A record added to the
    // file above needs its mask at the matching place here.
    const std::vector<Mask> masks = {kSheetInfoBytes,
                                     kIndexedBytes,
                                     kIndexedBytes,
                                     kCellBytes,
                                     kCellBytes | kBorderBytes,
                                     kCellBytes | kBorderBytes | kFontBytes,
                                     kCellBytes,
                                     kCellBytes,
                                     kCellBytes | kBorderBytes | kFontBytes,
                                     kEndBytes,
                                     kEndBytes};
    // The two values are bitwise complements, so an untouched byte differs between the runs. A
    // byte wrongly written with one canary's value still fails against the other.
    const uint8_t canaries[2] = {0xC3, 0x3C};
    std::vector<WksOutputElement> runs[2];
    for (int run = 0; run < 2; ++run) {
        CheckedSheetSession s(file);
        ASSERT_TRUE(s.open());
        for (size_t call = 0; call < masks.size(); ++call) {
            WksOutputElement e;
            std::memset(&e, canaries[run], sizeof(e));
            const int32_t result = s.api.ReadElement(s.sheet, &e);
            // With 11 masks, calls 0 to 8 must return 0 and calls 9 and 10 must return 1.
            EXPECT_EQ(result, call + 2 < masks.size() ? 0 : 1) << "call " << call;
            runs[run].push_back(e);
        }
        s.close();
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
    }
    for (size_t call = 0; call < masks.size(); ++call) {
        for (uint32_t i = 0; i < WKS_OUTPUT_ELEMENT_SIZE; ++i) {
            const uint8_t a = runs[0][call].bytes[i], b = runs[1][call].bytes[i];
            // For a column width, byte 5 is outside the mask and must read 0xC3 in the first run
            // and 0x3C in the second, while byte 8 must be equal in both.
            if (!masks[call][i]) {
                EXPECT_EQ(a, canaries[0]) << "call " << call << " wrote byte " << i;
                EXPECT_EQ(b, canaries[1]) << "call " << call << " wrote byte " << i;
            } else if (i < 16 || i >= 20 || runs[0][call].kind != kCell) {
                // The text address differs between the two runs; all else must match.
                EXPECT_EQ(a, b) << "call " << call << " left byte " << i << " unwritten";
            }
        }
    }
}
