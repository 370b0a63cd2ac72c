// The cell records: position, style and alignment defaults, texts and their continuations,
// formula error marks, the byte order of doubles and the compact number encoding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "elements/cell_records.h"
#include "record_bench.h"

using namespace wkstest;
using Style = WksWriter::Style;

namespace {

constexpr uint32_t kNoStyle = 9; // names no style in these files

// The values double as indexes into kKindNames and Case::expected and as the column each kind is
// written to, so a new kind goes before kKinds and needs its name and expected value in the same
// position.
enum Kind { Blank, Text, Number, Formula, Formula5434, Compact, kKinds };
const char* const kKindNames[kKinds] = {"blank",   "text",           "number",
                                        "formula", "formula 0x5434", "compact"};

// Appends one cell and returns the writer for chaining. The kinds that hold a number all carry 3:
// compact's 0x00E has bit 1 set and bit 0 clear, which makes it the integer 0xE >> 2 = 3 with no
// division by 100.
WksWriter& AddCell(WksWriter& w, Kind kind, uint32_t column, uint32_t row, uint32_t style) {
    switch (kind) {
    case Blank: return w.blank(column, row, style);
    case Text: return w.text(column, row, style, "t");
    case Number: return w.number(column, row, style, 3.0);
    case Formula: return w.formula(column, row, style, 3.0);
    case Formula5434: return w.formula(column, row, style, 3.0, 0x5434);
    default: return w.compact(column, row, style, 0x00E);
    }
}

std::string TextOf(const Delivered& d) { return d.hasText ? d.text : "(none)"; }

struct TextCell {
    uint32_t column, row;
    std::string text;
    bool operator==(const TextCell&) const = default;
};
// gtest uses this to print readable cells when a comparison fails; without it the struct would be
// dumped as raw bytes.
std::ostream& operator<<(std::ostream& os, const TextCell& c) {
    return os << "(" << c.column << "," << c.row << ",\"" << c.text << "\")";
}

// Reads the file to its end and keeps the position and text of each cell in the order delivered.
// Positions are the reader's one-based ones, so a cell written at (0, 0) appears as {1, 1, ...}.
std::vector<TextCell> TextCells(const Bytes& file) {
    std::vector<TextCell> out;
    for (const Delivered& d : CellsOf(ReadWhole(file))) {
        out.push_back({d.element.cell.column, d.element.cell.row, TextOf(d)});
    }
    return out;
}

} // namespace

// Each kind fills the empty alignment groups with its own defaults, after the style's.
TEST(CellRecords, AlignmentDefaultsByKind) {
    struct Case {
        const char* what;
        bool styled;
        // Bits 2-4 hold the horizontal code and bits 6-7 the vertical one, with the flag 0x20
        // between them: 0x88 is vertical 2 and horizontal 2, and 0x14 is horizontal 5.
        uint8_t layout;            // byte 5 of the style record
        uint16_t expected[kKinds]; // blank, text, number, formula, formula, compact
    };
    // In the result the low two bits are the vertical group and 0x0C the horizontal one. An empty
    // horizontal group becomes 0x0C for blanks and texts and 0x08 for numbers, and a text gains
    // 0x80 when the style sets none of the upper four bits. Layout 0x40 gives 0x01 from the style,
    // so a text ends at 0x01 + 0x0C + 0x80 = 0x8D and a number at 0x01 + 0x08 = 0x09. Without a
    // style the kinds do not differ.
    const Case cases[] = {
        {"no style", false, 0, {0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E}},
        {"style flags 0 (vertical code 3)", true, 0xC0, {0x0E, 0x8E, 0x0A, 0x0A, 0x0A, 0x0A}},
        {"style flags 0x20 keeps 0x80 away", true, 0xE0, {0x2E, 0x2E, 0x2A, 0x2A, 0x2A, 0x2A}},
        {"bottom only", true, 0x00, {0x0E, 0x8E, 0x0A, 0x0A, 0x0A, 0x0A}},
        {"left", true, 0x04, {0x0E, 0x8E, 0x0E, 0x0E, 0x0E, 0x0E}},
        {"right", true, 0x0C, {0x0A, 0x8A, 0x0A, 0x0A, 0x0A, 0x0A}},
        {"horizontal code 4", true, 0x10, {0x1E, 0x1E, 0x1A, 0x1A, 0x1A, 0x1A}},
        {"horizontal code 5", true, 0x14, {0xCE, 0xCE, 0xCA, 0xCA, 0xCA, 0xCA}},
        {"vertical code 1", true, 0x40, {0x0D, 0x8D, 0x09, 0x09, 0x09, 0x09}},
        {"vertical code 2, centred", true, 0x88, {0x07, 0x87, 0x07, 0x07, 0x07, 0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Style st;
        st.layout = c.layout;
        st.fontNumber = 0xFFFF;
        WksWriter w;
        w.version(4).style(st);
        // The kind is also the column, and cells come out in file order, so cells[k] below is the
        // cell of Kind k. Style 0 is the first style record written.
        for (int k = 0; k < kKinds; ++k) AddCell(w, Kind(k), k, 0, c.styled ? 0 : kNoStyle);
        const auto cells = CellsOf(ReadWhole(w.endOfFile().build()));
        ASSERT_EQ(cells.size(), size_t{kKinds});
        for (int k = 0; k < kKinds; ++k) {
            EXPECT_EQ(cells[k].element.cell.alignFlags, c.expected[k]) << kKindNames[k];
        }
        EXPECT_FALSE(cells[Blank].hasText);
    }
}

TEST(CellRecords, ColumnAndRowAreOneBasedToTheirLargest) {
    for (int k = 0; k < kKinds; ++k) {
        SCOPED_TRACE(kKindNames[k]);
        WksWriter w;
        w.version(4);
        AddCell(w, Kind(k), 0, 0, kNoStyle);
        // Adding one to the largest stored position gives 256 and 65536, so an 8-bit column or a
        // 16-bit row in the delivered cell would wrap to 0.
        AddCell(w, Kind(k), 255, 0xFFFF, kNoStyle);
        const auto cells = CellsOf(ReadWhole(w.build()));
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[0].element.cell.column, 1u);
        EXPECT_EQ(cells[0].element.cell.row, 1u);
        EXPECT_EQ(cells[1].element.cell.column, 256u);
        EXPECT_EQ(cells[1].element.cell.row, 65536u);
    }
}

// A style with a font gives the cell the font's whole block and colour; the border fields
// are copied whatever hasBorder says; a cell without a style keeps the defaults and leaves
// the border and font fields as the host left them.
TEST(CellRecords, StyleFieldsCopiedIntoTheCell) {
    Style withFont;
    withFont.fontNumber = 0;
    // Each byte packs two borders, low nibble first: 0x21 gives border 0 code 1 and border 1 code
    // 2, which come out as styles 5 and 6. In the same way 0x96 gives them colours 6 (0x0000FF)
    // and 9 (0xFFFFFF).
    withFont.borders12 = 0x21;
    withFont.borderColours12 = 0x96;
    withFont.shading = 0x0003;
    Style withoutFont;
    // No font record has this number, so the style ends up without a font. It sets border colours
    // but no border styles, which shows that the colours are copied even when hasBorder is 0.
    withoutFont.fontNumber = 7;
    withoutFont.borderColours34 = 0xF6;
    // The font's 0x6B holds colour 6 in its upper nibble and style flags 0, 1 and 3 in its lower
    // one (0xB = 1011); 24 is the size in half points, delivered as 12. Styles are numbered in the
    // order written, so 0 has the font and 1 does not.
    const Bytes file = WksWriter()
                           .version(4)
                           .font(0x6B, "Courier", 0x31, 24)
                           .style(withFont)
                           .style(withoutFont)
                           .blank(0, 0, 0)
                           .number(1, 0, 0, 5.0)
                           .blank(2, 0, 1)
                           .blank(3, 0, kNoStyle)
                           .build();
    // Zeroed first because the whole block is compared with memcmp, so the padding and the name's
    // bytes after its NUL count too.
    WksFontBlock courier{};
    std::memcpy(courier.faceName, "Courier", 8);
    courier.size = 12;
    courier.styleFlags[0] = courier.styleFlags[1] = courier.styleFlags[3] = 1;
    courier.pitchAndFamily = 0x31;

    CheckedSheetSession s(file);
    ASSERT_TRUE(s.open());
    // The list runs newest first: its head is style 1 and the next entry is style 0.
    const wks::StyleEntry* style1 = s.sheet->styles;
    std::vector<WksCell> cells;
    std::vector<const wks::CellStyle*> current;
    for (;;) {
        WksOutputElement e;
        // Filling the element with 0xEE before every read makes the fields that the reader leaves
        // alone recognisable afterwards.
        std::memset(&e, 0xEE, sizeof(e));
        if (s.api.ReadElement(s.sheet, &e) != 0) break;
        if (e.kind != WKS_ELEMENT_CELL) continue;
        cells.push_back(e.cell);
        current.push_back(s.sheet->currentStyle);
    }
    ASSERT_EQ(cells.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const WksCell& c = cells[i];
        EXPECT_EQ(c.hasFont, 1u);
        EXPECT_EQ(std::memcmp(&c.fontBlock, &courier, sizeof(courier)), 0);
        EXPECT_EQ(c.textColour, 0x0000FFu);
        EXPECT_EQ(c.shadeColour, 0xBFBFBFu);
        EXPECT_EQ(c.hasBorder, 1u);
        EXPECT_EQ(c.borders[0].style, 5);
        EXPECT_EQ(c.borders[0].colour, 0x0000FFu);
        EXPECT_EQ(c.borders[1].style, 6);
        EXPECT_EQ(c.borders[1].colour, 0xFFFFFFu);
        EXPECT_EQ(c.borders[2].style, 0);
        EXPECT_EQ(c.borders[3].colour, 0u);
        EXPECT_EQ(c.zero124, 0);
        // currentStyle points into the index table, at the slot with the style's own number, and
        // not at the list entry.
        EXPECT_EQ(current[i], &s.sheet->styleIndex.slots[style1->next->number]);
    }
    {
        SCOPED_TRACE("style without a font");
        const WksCell& c = cells[2];
        EXPECT_EQ(c.hasFont, 0u);
        EXPECT_EQ(c.textColour, 0u);
        EXPECT_EQ(c.fontBlock.faceName[0], '\xEE');
        EXPECT_EQ(c.fontBlock.size, 0xEEEEEEEEu);
        EXPECT_EQ(c.shadeColour, 0xFFFFFFFFu);
        EXPECT_EQ(c.hasBorder, 0u);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(c.borders[k].style, 0) << k;
        EXPECT_EQ(c.borders[2].colour, 0x0000FFu);
        EXPECT_EQ(c.borders[3].colour, 0xC0C0C0u);
        EXPECT_EQ(current[2], &s.sheet->styleIndex.slots[style1->number]);
    }
    {
        SCOPED_TRACE("no style");
        const WksCell& c = cells[3];
        EXPECT_EQ(c.alignFlags, 0x8E);
        EXPECT_EQ(c.hasFont, 0u);
        EXPECT_EQ(c.hasBorder, 0u);
        EXPECT_EQ(c.shadeColour, 0xFFFFFFFFu);
        EXPECT_EQ(c.textColour, 0u);
        EXPECT_EQ(c.zero124, 0);
        EXPECT_EQ(c.borders[0].style, 0xEE);
        EXPECT_EQ(c.borders[0].colour, 0xEEEEEEEEu);
        EXPECT_EQ(c.fontBlock.size, 0xEEEEEEEEu);
        // An unknown style number clears the current style, so the previous cell's style does not
        // carry over.
        EXPECT_EQ(current[3], nullptr);
    }
}

TEST(TextCells, TextsAndContinuations) {
    struct Case {
        const char* what;
        WksWriter file;
        // Cells after a skipped record show that reading went on. The text of a number ends in a
        // space, so 1.0 gives "1 ".
        std::vector<TextCell> cells;
    };
    auto w = [] { return WksWriter().version(4); };
    // clang-format off
    const Case cases[] = {
        {"a continuation is joined", w().text(0, 0, 0, "AB").continuation(0, 0, "CD"),
         {{1, 1, "ABCD"}}},
        {"type 57 too", w().text(0, 0, 0, "AB").continuation(0, 0, "CD", 57), {{1, 1, "ABCD"}}},
        {"a second continuation is skipped",
         w().text(0, 0, 0, "AB").continuation(0, 0, "CD").continuation(0, 0, "EF", 57)
             .blank(1, 0, 0),
         {{1, 1, "ABCD"}, {2, 1, "(none)"}}},
        {"one for another column is skipped",
         w().text(0, 0, 0, "AB").continuation(1, 0, "CD", 57).blank(2, 0, 0),
         {{1, 1, "AB"}, {3, 1, "(none)"}}},
        {"one for another row is skipped", w().text(0, 0, 0, "AB").continuation(0, 1, "CD"),
         {{1, 1, "AB"}}},
        {"one after an empty text is skipped", w().text(0, 0, 0, "").continuation(0, 0, "CD"),
         {{1, 1, "(none)"}}},
        {"a continuation under 6 bytes is not joined",
         w().text(0, 0, 0, "AB").record(54, {0, 0, 0, 0, 0}).blank(1, 0, 0),
         {{1, 1, "AB"}, {2, 1, "(none)"}}},
        {"one of exactly 6 bytes joins an empty text",
         w().text(0, 0, 0, "AB").record(54, WksWriter::head(0, 0, 0)).blank(1, 0, 0),
         {{1, 1, "AB"}, {2, 1, "(none)"}}},
        {"a continuation with no NUL ends at the end of its body",
         w().text(0, 0, 0, "AB").record(54, WksWriter::head(0, 0, 0) + Bytes{'C', 'D'}),
         {{1, 1, "ABCD"}}},
        {"a text with no NUL ends at the end of its body",
         w().record(15, WksWriter::head(0, 0, 0) + Bytes{'A', 'B', 'C'}), {{1, 1, "ABC"}}},
        {"a 7-byte body holding only the NUL", w().record(15, WksWriter::head(0, 0, 0) + Bytes{0}),
         {{1, 1, "(none)"}}},
        {"the text stops at its NUL", w().record(15, WksWriter::head(0, 0, 0) + Bytes{'A', 0, 'B'}),
         {{1, 1, "A"}}},
        {"bytes delivered as they stand", w().text(0, 0, 0, "\xE9t\xE9\x01\r\n"),
         {{1, 1, "\xE9t\xE9\x01\r\n"}}},
        {"the look-ahead leaves the next cell",
         w().text(0, 0, 0, "AB").number(0, 0, 0, 1.0).text(1, 0, 0, "X", 51).endOfFile(),
         {{1, 1, "AB"}, {1, 1, "1 "}, {2, 1, "X"}}},
        {"the look-ahead meets the end of the data", w().text(0, 0, 0, "AB"), {{1, 1, "AB"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextCells(c.file.build()), c.cells);
    }
}

// The text allocator failing: for the first part the record yields nothing (its
// continuation is then skipped); for the join the first part is kept and the continuation
// lost.
TEST(TextCells, TextAllocatorFailures) {
    const Bytes file =
        WksWriter().version(4).text(0, 0, 0, "AB").continuation(0, 0, "CDE").blank(1, 0, 0).build();
    // Text allocations made while opening. failAt() counts calls from the start of a session,
    // beginning at 1, so this undisturbed run is needed to aim the failures at the calls after the
    // open.
    uint32_t atOpen = 0;
    {
        CheckedSheetSession s(file);
        ASSERT_TRUE(s.open());
        atOpen = s.texts.calls();
        const auto cells = CellsOf(s.readAll());
        ASSERT_EQ(cells.size(), 2u);
        ASSERT_EQ(s.texts.calls(), atOpen + 2);
        // sizes() counts from 0, so index atOpen is the first call after the open. "AB" with its
        // NUL takes 3 bytes; the join allocates a new buffer of 6 for "ABCDE" and its NUL.
        EXPECT_EQ(s.texts.sizes()[atOpen], 3u);
        EXPECT_EQ(s.texts.sizes()[atOpen + 1], 6u);
    }
    struct Case {
        const char* what;
        uint32_t failAt;
        std::vector<TextCell> cells;
    };
    const Case cases[] = {
        {"the first part", atOpen + 1, {{2, 1, "(none)"}}},
        {"the joined text", atOpen + 2, {{1, 1, "AB"}, {2, 1, "(none)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedSheetSession s(file);
        // Set before the open because the count includes the calls made there; opening the same
        // file makes the same number of them.
        s.texts.failAt(c.failAt);
        ASSERT_TRUE(s.open());
        std::vector<TextCell> cells;
        for (const Delivered& d : CellsOf(s.readAll())) {
            cells.push_back({d.element.cell.column, d.element.cell.row, TextOf(d)});
        }
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(s.texts.badCalls(), 0u);
        s.close();
        // Counted after close(), because the sheet holds heap memory until then.
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
        EXPECT_EQ(s.heap.badFrees(), 0u);
    }
}

// A continuation of exactly its head is joined (a second buffer, the same text); one byte
// less is not looked at.
TEST(TextCells, ContinuationLengthBoundary) {
    struct Case {
        Bytes continuation;
        // The text is "AB" in both cases, so the number of text buffers is what tells a join from
        // a record passed over.
        uint32_t buffers;
    };
    const Case cases[] = {{WksWriter::head(0, 0, 0), 2}, {Bytes(5, 0), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.continuation.size());
        CheckedSheetSession s(
            WksWriter().version(4).text(0, 0, 0, "AB").record(54, c.continuation).build());
        ASSERT_TRUE(s.open());
        const uint32_t atOpen = s.texts.calls();
        const auto cells = CellsOf(s.readAll());
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].text, "AB");
        EXPECT_EQ(s.texts.calls() - atOpen, c.buffers);
    }
}

// The marks are read from the file's bytes: the same with the host's double order forced
// to the reverse of the file's.
TEST(FormulaCells, ErrorMarksFromTheFileBytes) {
    struct Case {
        // Stored low byte first, so bytes 6 and 7 hold the sign, the exponent and the top of the
        // fraction. {0xF0, 0x7F} is 0x7FF0: exponent all ones and fraction 0, plus infinity, which
        // reads as ERR. With the sign bit set, an all-ones exponent gives N/A whatever the
        // fraction; with it clear, a nonzero fraction yields no cell. 0x7FE0 has exponent 0x7FE
        // and stays a number.
        Bytes value;
        const char* text; // null: no element; "" any number text
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, "ERR "},
        {{0, 0, 0, 0, 0, 0, 0xF0, 0xFF}, "N/A "},
        {{0, 0, 0, 0, 0, 0, 0xF8, 0xFF}, "N/A "},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "N/A "},
        {{1, 0, 0, 0, 0, 0, 0xF0, 0x7F}, nullptr},
        {{0, 0, 0, 0, 0, 0x80, 0xF0, 0x7F}, nullptr},
        {{0, 0, 0, 0, 0, 0, 0xF1, 0x7F}, nullptr},
        {{0, 0, 0, 0, 0, 0, 0xF8, 0x7F}, nullptr},
        // The exponent bits not all ones: plain numbers.
        {{0, 0, 0, 0, 0, 0, 0xE0, 0x7F}, ""},
        {{0, 0, 0, 0, 0, 0, 0xF0, 0x7E}, ""},
        {{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, ""},
    };
    for (uint32_t swap = 0; swap < 2; ++swap) {
        for (const uint32_t type : {0x0010u, 0x5434u}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << "swap " << swap << ", type " << type << ", bytes 6-7 "
                             << int(c.value[6]) << " " << int(c.value[7]));
                CheckedSheetSession s(WksWriter()
                                          .version(4)
                                          .formulaBytes(0, 0, 0, c.value, type)
                                          .blank(1, 1, 0)
                                          .build());
                ASSERT_TRUE(s.open());
                // Overrides the host's order for the reads that follow. The marks must not change,
                // but plain numbers do, which is why their text is checked for swap 0 alone.
                s.sheet->swapDoubles = swap;
                const auto cells = CellsOf(s.readAll());
                // A formula that yields no element leaves just the blank at column 2, which also
                // shows that reading goes on past it.
                ASSERT_EQ(cells.size(), c.text == nullptr ? 1u : 2u);
                if (c.text == nullptr) {
                    EXPECT_EQ(cells[0].element.cell.column, 2u);
                } else if (*c.text != 0) {
                    EXPECT_EQ(TextOf(cells[0]), c.text);
                    EXPECT_EQ(cells[0].element.cell.alignFlags, 0x8E);
                } else if (swap == 0) {
                    EXPECT_NE(TextOf(cells[0]), "ERR ");
                    EXPECT_NE(TextOf(cells[0]), "N/A ");
                }
                s.close();
                EXPECT_EQ(s.heap.liveBlocks(), 0u);
            }
        }
    }
}

TEST(FormulaCells, AMarkWithoutATextBufferIsACellWithNoText) {
    CheckedSheetSession s(
        WksWriter().version(4).formulaBytes(3, 4, 0, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}).build());
    ASSERT_TRUE(s.open());
    // Counted from the calls already made, so the next text allocation fails, the one for the
    // mark. The cell is still delivered, whereas a text record whose first buffer fails yields no
    // cell at all.
    s.texts.failAt(s.texts.calls() + 1);
    const auto cells = CellsOf(s.readAll());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_FALSE(cells[0].hasText);
    EXPECT_EQ(cells[0].element.cell.column, 4u);
    EXPECT_EQ(cells[0].element.cell.row, 5u);
}

TEST(Doubles, ReadDoubleTakesTheFileBytesOrTheirReverse) {
    CheckedSheetSession s(BareFile());
    ASSERT_TRUE(s.open());
    const uint8_t file[8] = {0x06, 0x81, 0x95, 0x43, 0x8B, 0xD4, 0x5E, 0x40};
    for (uint32_t swap = 0; swap < 2; ++swap) {
        s.sheet->swapDoubles = swap;
        const double value = wks::ReadDouble(s.sheet, file);
        uint8_t host[8];
        std::memcpy(host, &value, 8);
        for (int i = 0; i < 8; ++i) {
            // With swap set, host byte 0 is file byte 7 (0x40) and host byte 7 is file byte 0
            // (0x06). Bytes are compared because the reversed image is an unrelated number.
            EXPECT_EQ(host[i], file[swap ? 7 - i : i]) << "swap " << swap << ", byte " << i;
        }
    }
    s.sheet->swapDoubles = 0;
    // Exact equality holds because the bytes are copied without arithmetic: 0x405ED48B43958106 is
    // the double nearest to 123.321.
    EXPECT_EQ(wks::ReadDouble(s.sheet, file), 123.321);
}

// A number cell read through a host whose doubles run the other way: its file bytes,
// reversed, are the host's 1.0.
TEST(Doubles, NumberCellWithSwappedDoubles) {
    CheckedSheetSession s(
        WksWriter()
            .version(4)
            .record(14, WksWriter::head(0, 0, 0) + Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0})
            .build());
    ASSERT_TRUE(s.open());
    s.sheet->swapDoubles = 1;
    const auto cells = CellsOf(s.readAll());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(TextOf(cells[0]), "1 ");
}

TEST(CompactNumbers, Encodings) {
    struct Case {
        // Bit 0 asks for a division by 100 and bit 1 marks a signed integer in the upper 30 bits.
        // With bit 1 clear, the word without its two low bits is the upper half of a double whose
        // lower half is 0. 0x193 is 100 * 4 + 3, so 100 / 100 = 1; 0x3FF00001 is the upper half of
        // 1.0 with bit 0 set, so 0.01. The integers run from -2^29 (0x80000002) to 2^29 - 1
        // (0x7FFFFFFE).
        uint32_t encoded;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {0x00000192, 100.0},    {0x00000193, 1.0},         {0xFFFFFFFE, -1.0},
        {0xFFFFFFFF, -0.01},    {0x3FF00000, 1.0},         {0x3FF00001, 0.01},
        {0xC0590000, -100.0},   {0xC0590001, -1.0},        {0x00000000, 0.0},
        {0x00000002, 0.0},      {0x7FFFFFFE, 536870911.0}, {0x80000002, -536870912.0},
        // Bit 1 makes the word an integer even when it looks like the upper bits of a double.
        {0x40590003, 269893632.0 / 100},
    };
    // clang-format on
    CheckedSheetSession s(BareFile());
    ASSERT_TRUE(s.open());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.encoded);
        EXPECT_EQ(wks::DecodeCompactNumber(s.sheet, c.encoded), c.value);
    }
}

// With the host's doubles the other way round the word goes into the first four bytes;
// the integer forms do not depend on it.
TEST(CompactNumbers, SwappedDoublesPutTheWordFirst) {
    CheckedSheetSession s(BareFile());
    ASSERT_TRUE(s.open());
    s.sheet->swapDoubles = 1;
    const double value = wks::DecodeCompactNumber(s.sheet, 0x3FF00001);
    double upperFirst = 0;
    // The two low bits are cleared before the word becomes part of a double; bit 0 of 0x3FF00001
    // returns as the division by 100 below.
    const uint32_t word = 0x3FF00000;
    uint8_t image[8] = {};
    // Fills bytes 0-3 and leaves 4-7 zero. On a little-endian host that is a tiny value, but not
    // zero even after the division, so the comparison can still tell a wrong result.
    std::memcpy(image, &word, 4);
    std::memcpy(&upperFirst, image, 8);
    EXPECT_EQ(value, upperFirst / 100.0);
    EXPECT_EQ(wks::DecodeCompactNumber(s.sheet, 0x192), 100.0);
    EXPECT_EQ(wks::DecodeCompactNumber(s.sheet, 0xFFFFFFFE), -1.0);
}

TEST(CompactNumbers, CellTextsOfWholeValues) {
    const Bytes file = WksWriter()
                           .version(4)
                           .compact(0, 0, 0, 0x192)
                           .compact(1, 0, 0, 0x193)
                           .compact(2, 0, 0, 0x3FF00000)
                           .compact(3, 0, 0, 0x40590000)
                           .build();
    // Both encodings of a value give the same text: 100 comes as an integer (0x192) and as the
    // upper half of a double (0x40590000), and 1 as 100 / 100 (0x193) and as 0x3FF00000.
    EXPECT_EQ(TextCells(file),
              (std::vector<TextCell>{{1, 1, "100 "}, {2, 1, "1 "}, {3, 1, "1 "}, {4, 1, "100 "}}));
}

TEST(CellRecords, FormatterWidthIsTheColumnsStoredWidth) {
    CheckedSheetSession s(WksWriter()
                              .version(4)
                              .columnWidthChars(0, 0)
                              .columnWidth(5, 777)
                              .columnWidth(255, 0x7FFF)
                              .defaultColumnWidthChars(12)
                              .build());
    ASSERT_TRUE(s.open());
    // The writer counts columns from 0 and FormatterWidth from 1, so the file's column 5 is 6
    // here. A width of 0 characters becomes 32, not 0; column 2 has no width of its own and takes
    // the default, 12 * 96 = 1152.
    EXPECT_EQ(wks::FormatterWidth(s.sheet, 1), 32);
    EXPECT_EQ(wks::FormatterWidth(s.sheet, 2), 1152);
    EXPECT_EQ(wks::FormatterWidth(s.sheet, 6), 777);
    EXPECT_EQ(wks::FormatterWidth(s.sheet, 256), 0x7FFF);
}
