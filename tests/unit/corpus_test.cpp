// Files written by real programs: what the reader makes of them, and that every one of them,
// foreign ones included, is read to its end with nothing lost.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "record_bench.h"

using namespace wkstest;

namespace {

// Declares the variable and leaves the test as skipped when the sample is absent. GTEST_SKIP
// returns from the enclosing function, so the macro belongs directly in a test body, as a
// statement of its own.
#define WKS_CORPUS_FILE(variable, name)                                                            \
    const std::optional<Bytes> variable = CorpusFile(name);                                        \
    if (!variable) GTEST_SKIP() << name << " is not in " << WKS_CORPUS_DIR

void ExpectArial10(const WksFontBlock& block) {
    // The array is zero-filled after "Arial", so the comparison also demands zeros in the rest of
    // the 32-byte name.
    char face[32] = "Arial";
    EXPECT_EQ(std::memcmp(block.faceName, face, sizeof(face)), 0);
    EXPECT_EQ(block.size, 10u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block.styleFlags[i], 0) << i;
    EXPECT_EQ(block.reserved, 0);
    EXPECT_EQ(block.pitchAndFamily, 32);
    EXPECT_EQ(block.padding[0], 0);
    EXPECT_EQ(block.padding[1], 0);
}

} // namespace

TEST(Corpus, TextCellsSheetLayout) {
    WKS_CORPUS_FILE(file, "works4-text-cells.wks");
    const auto elements = ReadWhole(*file);
    ASSERT_EQ(elements.size(), 5u); // the description, one row height, three cells
    const WksSheetInfo& info = elements[0].element.sheet;
    EXPECT_EQ(info.kind, uint32_t{WKS_ELEMENT_SHEET_INFO});
    EXPECT_EQ(info.columnCount, 2u);
    EXPECT_EQ(info.rowCount, 2u);
    EXPECT_EQ(info.defaultColumnWidth, 960u);
    EXPECT_EQ(info.defaultRowHeight, 255u);
    const uint32_t margins[4] = {1800, 1800, 1440, 1440};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.margins[i], margins[i]) << i;
    EXPECT_EQ(info.orientation, 1u);
    EXPECT_EQ(info.sheetFlag1, 0u);
    EXPECT_EQ(info.sheetFlag2, 0u);
    const WksRowHeight& row = elements[1].element.row;
    EXPECT_EQ(row.kind, uint32_t{WKS_ELEMENT_ROW_HEIGHT});
    EXPECT_EQ(row.index, 1u);
    EXPECT_EQ(row.indexCopy, 1u);
    EXPECT_EQ(row.height, 495u);
}

TEST(Corpus, TextCellsFontsAndStyles) {
    WKS_CORPUS_FILE(file, "works4-text-cells.wks");
    CheckedSheetSession s(*file);
    ASSERT_TRUE(s.open());
    // The font and style lists are already complete after open(), before any element is read.
    const wks::FontEntry* font = s.sheet->fonts;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->next, nullptr);
    EXPECT_EQ(font->number, 0u);
    EXPECT_EQ(font->colour, 0u);
    ExpectArial10(font->block);

    struct Expected {
        uint32_t number;
        uint8_t alignFlags;
    };
    // A style keeps just what the file sets, here 0x02 and for style 1 also the flag 0x20. The
    // horizontal bits 0x0C stay empty, and each cell fills them in by its kind.
    const Expected styles[2] = {{1, 0x22}, {0, 0x02}}; // newest first
    const wks::StyleEntry* style = s.sheet->styles;
    for (const Expected& e : styles) {
        ASSERT_NE(style, nullptr);
        SCOPED_TRACE(e.number);
        EXPECT_EQ(style->number, e.number);
        // Both styles point to the one font entry rather than holding copies of it.
        EXPECT_EQ(style->font, font);
        EXPECT_EQ(style->formatType, 5);
        EXPECT_EQ(style->decimals, 0);
        EXPECT_EQ(style->formatCode, -1);
        EXPECT_EQ(style->alignFlags, e.alignFlags);
        EXPECT_EQ(style->shadeColour, 0xFFFFFFFFu);
        EXPECT_EQ(style->hasBorder, 0u);
        style = style->next;
    }
    // The walk must end here, so the list holds these two styles and no more.
    EXPECT_EQ(style, nullptr);
}

TEST(Corpus, TextCellsThreeCells) {
    WKS_CORPUS_FILE(file, "works4-text-cells.wks");
    const auto cells = CellsOf(ReadWhole(*file));
    struct Expected {
        uint32_t column, row;
        std::string text;
        uint16_t alignFlags;
    };
    // 0x8E is 0x02 from the style plus a text's 0x0C and 0x80; 0x2E is 0x22 plus 0x0C, as the flag
    // 0x20 keeps 0x80 away. A cell without a style gets 0x8E too, so hasFont below is what shows
    // that the style was applied.
    const Expected expected[] = {
        {1, 1, "Normal", 0x8E},
        {2, 1, std::string("abc\r\ndef", 8), 0x2E},
        {1, 2, "Formula", 0x8E},
    };
    ASSERT_EQ(cells.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const WksCell& c = cells[i].element.cell;
        EXPECT_EQ(c.column, expected[i].column);
        EXPECT_EQ(c.row, expected[i].row);
        EXPECT_EQ(cells[i].text, expected[i].text);
        EXPECT_EQ(c.alignFlags, expected[i].alignFlags);
        EXPECT_EQ(c.hasFont, 1u);
        ExpectArial10(c.fontBlock);
        EXPECT_EQ(c.textColour, 0u);
        EXPECT_EQ(c.shadeColour, 0xFFFFFFFFu);
        EXPECT_EQ(c.hasBorder, 0u);
    }
}

TEST(Corpus, EmptySheetIsRefusedAtItsEndOfFileRecord) {
    WKS_CORPUS_FILE(file, "works4-empty-sheet.wks");
    CheckedSheetSession s(*file);
    // Its settings end in an end-of-file record before any cell.
    EXPECT_FALSE(s.open());
    // Checked before s.close(), because the failed open has to close the stream itself. Calling
    // close() afterwards must still work and leave no block allocated.
    EXPECT_EQ(s.stream.closes(), 1u);
    s.close();
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
}

TEST(Corpus, VersionTwoIsRefused) {
    WKS_CORPUS_FILE(file, "works2-refused.wks");
    CheckedSheetSession s(*file);
    EXPECT_FALSE(s.open());
    // As with the empty sheet, the refusal itself closes the stream, and the close() that follows
    // finds nothing left to free twice.
    EXPECT_EQ(s.stream.closes(), 1u);
    s.close();
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
    EXPECT_EQ(s.heap.badFrees(), 0u);
}

// Whatever a file yields, it is read to the end without a crash (the sanitizer build runs
// this too), the stream is closed once and every block comes back.
TEST(Corpus, EveryFileReadToItsEnd) {
    const char* const names[] = {"works4-text-cells.wks", "works4-empty-sheet.wks",
                                 "works2-refused.wks", "foreign-quattro.wks", "foreign-lotus.wks"};
    bool any = false;
    for (const char* name : names) {
        const std::optional<Bytes> file = CorpusFile(name);
        // A missing sample is passed over, so a partial set of files is still tested; the test
        // counts as skipped when none is found.
        if (!file) continue;
        any = true;
        SCOPED_TRACE(name);
        CheckedSheetSession s(*file);
        // Being refused is an accepted outcome here; the checks after close() hold for refused and
        // opened files alike.
        if (s.open()) {
            const auto elements = s.readAll();
            EXPECT_LT(elements.size(), 1000000u) << "the stream ends";
            WksOutputElement e;
            // One more read after the end must report the end again rather than deliver another
            // element.
            EXPECT_EQ(s.api.ReadElement(s.sheet, &e), 1) << "and stays ended";
        }
        s.close();
        // One close in total: open() already closed the stream of a refused file, and s.close()
        // must not close it a second time.
        EXPECT_EQ(s.stream.closes(), 1u);
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
        EXPECT_EQ(s.heap.badFrees(), 0u);
        EXPECT_EQ(s.texts.badCalls(), 0u);
    }
    if (!any) GTEST_SKIP() << "no sample files in " << WKS_CORPUS_DIR;
}
