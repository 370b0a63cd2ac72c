// Sheet extent, column widths, row heights, page setup, sheet flags and the version check,
// seen as the host sees them: in the SheetInfo, ColumnWidth and RowHeight elements.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "record_bench.h"

using namespace wkstest;

namespace {

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>; // index, width or height

// Both lists keep the order in which elements were delivered, so comparing them checks the order
// as well as the values.
struct Layout {
    WksSheetInfo info{};
    Pairs columns, rows;
};

// The data end after the settings: an end-of-file record before any cell would refuse it.
Layout LayoutOf(const WksWriter& settings) {
    // A fatal gtest assertion needs a void function, so an empty result is reported with EXPECT
    // and then returned early. That check must precede elements[0].
    Layout layout;
    const auto elements = ReadWhole(settings.build());
    EXPECT_FALSE(elements.empty());
    if (elements.empty()) return layout;
    // The sheet info has to come first. A wrong kind is reported but does not stop the collection.
    EXPECT_EQ(elements[0].element.kind, uint32_t{WKS_ELEMENT_SHEET_INFO});
    layout.info = elements[0].element.sheet;
    for (const Delivered& d : elements) {
        const WksOutputElement& e = d.element;
        if (e.kind == WKS_ELEMENT_COLUMN_WIDTH) {
            // The element carries its index twice and the pair keeps one of them, so the copy is
            // compared here for every test that uses LayoutOf.
            EXPECT_EQ(e.column.indexCopy, e.column.index);
            layout.columns.emplace_back(e.column.index, e.column.width);
        } else if (e.kind == WKS_ELEMENT_ROW_HEIGHT) {
            EXPECT_EQ(e.row.indexCopy, e.row.index);
            layout.rows.emplace_back(e.row.index, e.row.height);
        }
    }
    return layout;
}

// Every column of the table at one width, highest first, as the stream reports them.
Pairs AllColumns(uint32_t width) {
    // Indexes are one-based, and counting down to 1 rather than 0 keeps the unsigned counter from
    // wrapping. The result runs from {256, width} to {1, width}.
    Pairs all;
    for (uint32_t index = 256; index >= 1; --index) all.emplace_back(index, width);
    return all;
}

} // namespace

// The default column width record turns only columns still at the built-in 960 into the
// new default, so its place among the width records decides what a column ends up with.
TEST(ColumnWidths, DefaultWidthRecordFollowsTheLiteral960) {
    // The columns list holds just the columns expected to differ from the default, by one-based
    // index. A character is 96 units: 12 give 1152, 14 give 1344 and 10 give the built-in 960. So
    // column 3 at 10 characters, followed by a default of 12, is swept from 960 to 1152 and
    // vanishes from the list. With the two records swapped, the 960 is stored after the sweep and
    // column 2 is delivered as {3, 960}. A default record of 10 characters is ignored, even when
    // the default is already 1152.
    struct Case {
        const char* what;
        WksWriter settings;
        uint32_t defaultWidth;
        Pairs columns;
    };
    // Returns by value, so each case starts from its own writer. The order of the chained calls is
    // the order of the records, which these cases depend on.
    auto w = [] { return WksWriter().version(4); };
    // clang-format off
    const Case cases[] = {
        {"12 characters", w().defaultColumnWidthChars(12), 1152, {}},
        {"a type 8 column of 10 characters follows the new default",
         w().columnWidthChars(3, 10).defaultColumnWidthChars(12), 1152, {}},
        {"a width of 1000 stays", w().columnWidth(3, 1000).defaultColumnWidthChars(12), 1152,
         {{4, 1000}}},
        {"a column set to 960 after the default record differs from it",
         w().defaultColumnWidthChars(12).columnWidthChars(2, 10), 1152, {{3, 960}}},
        {"10 characters changes nothing", w().defaultColumnWidthChars(12).defaultColumnWidthChars(10),
         1152, {}},
        {"10 characters first changes nothing either",
         w().defaultColumnWidthChars(10).columnWidth(0, 960), 960, {}},
        // The second record finds no 960 left: every column keeps 1152 and differs.
        {"a second default record", w().defaultColumnWidthChars(12).defaultColumnWidthChars(14),
         1344, AllColumns(1152)},
        {"0 characters", w().defaultColumnWidthChars(0), 0, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Layout layout = LayoutOf(c.settings);
        // The default and the list are checked together, because a column is listed only by its
        // difference from that default.
        EXPECT_EQ(layout.info.defaultColumnWidth, c.defaultWidth);
        EXPECT_EQ(layout.columns, c.columns);
    }
}

// No case has a default width record, so the default stays 960 and any other stored width shows
// up. Column numbers are zero-based in the records and one-based when delivered: 255 becomes 256.
// In the type 8 cases both column bytes count. Taking only the low byte of 256 or 0x0103 would
// wrongly set column 0 or 3. A 0x546B width loses bit 15, so 0xFFFF gives 32767 and 0x8000 gives
// 0.
TEST(ColumnWidths, ColumnRecordsStoreOnlyColumnsOfTheTable) {
    struct Case {
        const char* what;
        WksWriter settings;
        Pairs columns;
    };
    auto w = [] { return WksWriter().version(4); };
    // clang-format off
    const Case cases[] = {
        {"type 8, column 255", w().columnWidthChars(255, 12), {{256, 1152}}},
        {"type 8, width 0", w().columnWidthChars(7, 0), {{8, 0}}},
        {"type 8, width 255", w().columnWidthChars(0, 255), {{1, 255 * 96}}},
        {"type 8, bytes 4-5 of 256 (byte 5 is 1)", w().columnWidthChars(256, 12), {}},
        {"type 8, byte 5 set on column 3", w().columnWidthChars(0x0103, 12), {}},
        {"type 8, the later record wins", w().columnWidthChars(4, 12).columnWidthChars(4, 11),
         {{5, 1056}}},
        {"0x546B, bit 15 is not part of the width", w().columnWidth(1, 0xFFFF), {{2, 32767}}},
        {"0x546B, 0x8000 is a width of 0", w().columnWidth(1, 0x8000), {{2, 0}}},
        {"0x546B, column 255", w().columnWidth(255, 100), {{256, 100}}},
        {"0x546B, column 256", w().columnWidth(256, 100), {}},
        {"0x546B, column 300", w().columnWidth(300, 100), {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LayoutOf(c.settings).columns, c.columns);
    }
}

// The three bits form a number from 0 to 7, and the file opens from 3 upwards. 0x08 holds 2 and is
// refused, while 0x0C holds 3 and opens. 0xE3 has every bit set except these three, so it counts
// as 0. 0x53 masked with 0x1C leaves 0x10, which is 4.
TEST(FileVersion, OnlyBits2To4OfByte5Count) {
    struct Case {
        uint8_t byte5;
        bool opens;
    };
    const Case cases[] = {{0x08, false}, {0x0C, true}, {0x1C, true}, {0xE3, false}, {0x00, false},
                          {0x04, false}, {0x10, true}, {0xFF, true}, {0xE0, false}, {0x53, true}};
    for (const Case& c : cases) {
        // A uint8_t would be printed as a character, so the cast makes the trace show a number.
        SCOPED_TRACE(static_cast<int>(c.byte5));
        // The cell comes before the end-of-file record, so a refusal can only be due to the
        // version byte.
        CheckedSheetSession s(
            WksWriter().versionByte(c.byte5).number(0, 0, 0, 1.0).endOfFile().build());
        EXPECT_EQ(s.open(), c.opens);
        // Close is called after a refused open too. In both outcomes the stream must be closed
        // exactly once and no heap block may remain.
        s.close();
        EXPECT_EQ(s.stream.closes(), 1u);
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
    }
}

// A version record after the first cell is never looked at.
TEST(FileVersion, ARefusingRecordAfterTheFirstCellIsSkipped) {
    // Two cells show that reading went on past the second version record. Stopping there would
    // deliver only the first.
    const auto cells =
        CellsOf(ReadWhole(WksWriter().version(4).blank(0, 0, 0).version(1).blank(1, 0, 0).build()));
    EXPECT_EQ(cells.size(), 2u);
}

// Counts are the last index plus one, so 65535 becomes 65536 and must not wrap at 16 bits. A later
// record replaces an earlier one, even with smaller values: flags 1, 1 followed by 0, 2 end as 0,
// 1. Orientation is 0 without a page setup record, 1 when its word is 0, and 2 for any other word,
// including one with only the high byte set.
TEST(SheetInfo, ExtentMarginsOrientationFlagsAndDefaultRow) {
    struct Case {
        const char* what;
        WksWriter settings;
        uint32_t columns, rows, margins[4], orientation, flag1, flag2, defaultRow;
    };
    auto w = [] { return WksWriter().version(4); };
    // clang-format off
    const Case cases[] = {
        {"nothing but the version", w(), 256, 32700, {1800, 1800, 1440, 1440}, 0, 0, 0, 240},
        {"extent", w().extent(3, 99), 4, 100, {1800, 1800, 1440, 1440}, 0, 0, 0, 240},
        {"extent is not bounded", w().extent(65535, 65535), 65536, 65536,
         {1800, 1800, 1440, 1440}, 0, 0, 0, 240},
        {"the later extent wins", w().extent(3, 99).extent(0, 0), 1, 1,
         {1800, 1800, 1440, 1440}, 0, 0, 0, 240},
        // Bytes 4, 6, 8 and 10 fill margins 2, 3, 0 and 1; the word at 26 is 0: portrait.
        {"page setup, word 0", w().pageSetup(11, 22, 33, 44, 0), 256, 32700, {33, 44, 11, 22},
         1, 0, 0, 240},
        {"page setup, byte 27 is 1", w().pageSetup(0xFFFF, 0, 0x8000, 1, 0x0100), 256, 32700,
         {0x8000, 1, 0xFFFF, 0}, 2, 0, 0, 240},
        {"page setup, word 0xFFFF", w().pageSetup(1, 2, 3, 4, 0xFFFF), 256, 32700, {3, 4, 1, 2},
         2, 0, 0, 240},
        {"sheet flags: word 0 goes nowhere", w().sheetFlags(1, 0, 0), 256, 32700,
         {1800, 1800, 1440, 1440}, 0, 0, 0, 240},
        {"sheet flags: any bit sets a flag", w().sheetFlags(0, 0x8000, 0x0100), 256, 32700,
         {1800, 1800, 1440, 1440}, 0, 1, 1, 240},
        {"sheet flags: the later record wins", w().sheetFlags(0, 1, 1).sheetFlags(0, 0, 2), 256,
         32700, {1800, 1800, 1440, 1440}, 0, 0, 1, 240},
        {"default row height, unmasked", w().defaultRowHeight(0xFFFF), 256, 32700,
         {1800, 1800, 1440, 1440}, 0, 0, 0, 0xFFFF},
        {"default row height 0", w().defaultRowHeight(0), 256, 32700, {1800, 1800, 1440, 1440},
         0, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WksSheetInfo info = LayoutOf(c.settings).info;
        EXPECT_EQ(info.columnCount, c.columns);
        EXPECT_EQ(info.rowCount, c.rows);
        // The margin number is added to the message because the trace names only the case.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(info.margins[i], c.margins[i]) << "margin " << i;
        EXPECT_EQ(info.orientation, c.orientation);
        EXPECT_EQ(info.sheetFlag1, c.flag1);
        EXPECT_EQ(info.sheetFlag2, c.flag2);
        EXPECT_EQ(info.defaultRowHeight, c.defaultRow);
    }
}

// Each record makes its own entry, so row 3 set twice is delivered twice, the later height first.
// Heights lose bit 15: 0x8100 becomes 256. The default row height in the sheet info keeps all 16
// bits.
TEST(RowHeights, MaskedAndDeliveredNewestFirst) {
    struct Case {
        const char* what;
        WksWriter settings;
        Pairs rows;
    };
    auto w = [] { return WksWriter().version(4); };
    const Case cases[] = {
        {"rows 3, 1, 3 (0-based): neither sorted nor merged",
         w().rowHeight(3, 300).rowHeight(1, 310).rowHeight(3, 320),
         {{4, 320}, {2, 310}, {4, 300}}},
        {"bit 15 is not part of the height", w().rowHeight(0, 0x8100), {{1, 256}}},
        {"the largest height", w().rowHeight(7, 0xFFFF), {{8, 32767}}},
        {"row 0xFFFF", w().rowHeight(0xFFFF, 12), {{65536, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LayoutOf(c.settings).rows, c.rows);
    }
}

// Each failed row-height entry drops that row alone; the open and the rest go on.
TEST(RowHeights, AnAllocationFailureDropsOneRow) {
    const Bytes file =
        WksWriter().version(4).rowHeight(0, 300).rowHeight(1, 310).rowHeight(2, 320).build();
    // Allocation numbers count from 1. A first run without failures finds which ones belong to row
    // entries, and the same file then repeats them in the same order.
    std::vector<uint32_t> rowAllocations;
    {
        CheckedSheetSession s(file);
        ASSERT_TRUE(s.open());
        const auto& sizes = s.heap.sizes();
        for (uint32_t i = 0; i < sizes.size(); ++i) {
            // Entries are recognised by size alone, so the assertion below that there are exactly
            // three guards against counting some other block.
            if (sizes[i] == sizeof(wks::RowHeightEntry)) rowAllocations.push_back(i + 1);
        }
    }
    ASSERT_EQ(rowAllocations.size(), 3u);
    // Indexed by the record whose entry fails. For k = 0 the entry for height 300 is lost, leaving
    // {3, 320} and {2, 310}, still newest first.
    const Pairs expected[] = {{{3, 320}, {2, 310}}, {{3, 320}, {1, 300}}, {{2, 310}, {1, 300}}};
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        CheckedSheetSession s(file);
        // Has to be set before open, since the row entries are allocated while the sheet is being
        // opened.
        s.heap.failAllocationAt(rowAllocations[k]);
        ASSERT_TRUE(s.open());
        Pairs rows;
        for (const Delivered& d : s.readAll()) {
            if (d.element.kind == WKS_ELEMENT_ROW_HEIGHT) {
                rows.emplace_back(d.element.row.index, d.element.row.height);
            }
        }
        EXPECT_EQ(rows, expected[k]);
        s.close();
        // The dropped entry must leave nothing to free: neither a leaked block nor a free of
        // something the heap never gave.
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
        EXPECT_EQ(s.heap.badFrees(), 0u);
    }
}
