// Font and style records as the lists hold them after the open: numbering, every decoded
// field, the palette, and the fonts a style can see.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "record_bench.h"
#include "settings/palette.h"
#include "settings/style_tables.h"

using namespace wkstest;
using wks::FontEntry;
using wks::StyleEntry;
using Style = WksWriter::Style;

namespace {

// Builds the file and opens it, handing over the session itself because the lists the tests walk
// hang from its sheet. A failed open is recorded with EXPECT, since ASSERT cannot be used in a
// function that returns a value.
std::unique_ptr<CheckedSheetSession> Opened(const WksWriter& settings) {
    auto s = std::make_unique<CheckedSheetSession>(settings.build());
    EXPECT_TRUE(s->open());
    return s;
}

// The list from its head, newest first.
template <typename Entry> std::vector<const Entry*> ListOf(const Entry* head) {
    // Collects pointers to the entries, not copies, so the result may be used only while the
    // session is alive.
    std::vector<const Entry*> out;
    for (; head != nullptr; head = head->next) out.push_back(head);
    return out;
}

// Reads the name up to its NUL, so the entry must hold one. A missing font becomes "(none)", which
// lets expected names and absent fonts share one table.
std::string Face(const FontEntry* font) {
    return font == nullptr ? "(none)" : std::string(font->block.faceName);
}

// Returns null after recording the failure when the list is empty, so callers check for null
// before they read fields. With more than one style it records a failure and still returns the
// newest.
const StyleEntry* OnlyStyle(const SheetSession& s) {
    EXPECT_NE(s.sheet->styles, nullptr);
    if (s.sheet->styles == nullptr) return nullptr;
    EXPECT_EQ(s.sheet->styles->next, nullptr);
    return s.sheet->styles;
}

} // namespace

TEST(Palette, FifteenColoursAndNoColourOutside) {
    // Red is in the lowest byte: index 6, red, is 0x0000FF and index 2, blue, is 0xFF0000. Indices
    // 0 and 16 stand on either side of the fifteen colours and give all ones, which marks no
    // colour.
    const uint32_t expected[] = {0xFFFFFFFF, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00,  0xFF00FF,
                                 0x0000FF,   0x00FFFF, 0x808080, 0xFFFFFF, 0x800000,  0x808000,
                                 0x008000,   0x805080, 0x000080, 0xC0C0C0, 0xFFFFFFFF};
    for (int32_t index = 0; index <= 16; ++index) {
        EXPECT_EQ(wks::ColourFromIndex(index), expected[index]) << index;
    }
    // The index is signed, so both ends need a bound: a negative number and the largest one must
    // give no colour too.
    EXPECT_EQ(wks::ColourFromIndex(-1), 0xFFFFFFFFu);
    EXPECT_EQ(wks::ColourFromIndex(0x7FFFFFFF), 0xFFFFFFFFu);
}

TEST(FontRecords, NumberedInStoreOrderAndListedNewestFirst) {
    auto s =
        Opened(WksWriter().version(4).font(0, "A", 0, 20).font(0, "B", 0, 20).font(0, "C", 0, 20));
    const auto fonts = ListOf(s->sheet->fonts);
    ASSERT_EQ(fonts.size(), 3u);
    // Fonts A, B and C take numbers 0, 1 and 2, and the list starts with the last one: position 0
    // holds number 2, "C".
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fonts[i]->number, 2 - i);
        EXPECT_EQ(Face(fonts[i]), std::string(1, static_cast<char>('C' - i)));
    }
}

TEST(FontRecords, FlagsColourSizeAndPitch) {
    // The low four bits of the attribute byte are the four flags and the high four the colour
    // index. 0x5B has bits 0, 1 and 3 set, giving {1, 1, 0, 1}, and index 5, which is 0xFF00FF.
    struct Case {
        uint8_t attributes;
        // Halved and rounded down: 25 gives 12 and 1 gives 0. The word counts as unsigned, so
        // 0x8000 gives 0x4000 and 0xFFFF gives 32767.
        uint32_t sizeWord;
        uint8_t flags[4];
        uint32_t colour;
        uint32_t size;
    };
    // clang-format off
    const Case cases[] = {
        {0x5B, 25, {1, 1, 0, 1}, 0xFF00FF, 12},   {0x03, 0xFFFF, {1, 1, 0, 0}, 0, 32767},
        {0xF4, 20, {0, 0, 1, 0}, 0xC0C0C0, 10},   {0x18, 1, {0, 0, 0, 1}, 0x000000, 0},
        {0x60, 0x8000, {0, 0, 0, 0}, 0x0000FF, 0x4000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attributes));
        auto s = Opened(WksWriter().version(4).font(c.attributes, "Arial", 0x22, c.sizeWord));
        const FontEntry* font = s->sheet->fonts;
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->number, 0u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(font->block.styleFlags[i], c.flags[i]) << i;
        // Index 0 gives black for a font, as the case 0x03 shows, although the palette itself
        // answers no colour for 0.
        EXPECT_EQ(font->colour, c.colour);
        EXPECT_EQ(font->block.size, c.size);
        EXPECT_EQ(font->block.pitchAndFamily, 0x22);
        // The heap hands out blocks full of 0xA5: the entry must have been cleared.
        EXPECT_EQ(font->block.reserved, 0);
        EXPECT_EQ(font->block.padding[0], 0);
        EXPECT_EQ(font->block.padding[1], 0);
    }
}

// The record's name field has 32 bytes and so has the entry's, but the entry keeps its last byte
// for the NUL. A name that fills the whole field therefore loses its final character.
TEST(FontRecords, FaceNameStaysInsideItsField) {
    const std::string full(32, 'N');
    struct Case {
        const char* what;
        std::string field; // the 32 bytes of the record, shorter ones padded with NUL
        std::string face;
    };
    // The second case passes the length 14 to the string, for 5 letters, the NUL and 8 more bytes;
    // without it the string would end at the NUL and the junk would not reach the record.
    const Case cases[] = {
        {"a plain name", "Arial", "Arial"},
        {"bytes after the NUL are not copied", std::string("Arial\0junkjunk", 14), "Arial"},
        {"31 characters and the NUL", full.substr(0, 31), full.substr(0, 31)},
        {"32 characters, no NUL: cut to 31", full, full.substr(0, 31)},
        {"an empty name", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Opened(WksWriter().version(4).font(0, c.field, 0, 20));
        const FontEntry* font = s->sheet->fonts;
        ASSERT_NE(font, nullptr);
        const WksFontBlock& block = font->block;
        // Counts at most 32 bytes instead of trusting a NUL to be there. If the entry held none,
        // the length would be 32 and the comparison would fail without reading past the array.
        size_t length = 0;
        while (length < 32 && block.faceName[length] != 0) ++length;
        EXPECT_EQ(std::string(block.faceName, length), c.face);
        // Everything after the name must be zero: bytes 5 to 31 for "Arial", and just byte 31 for
        // the name that was cut.
        for (size_t i = c.face.size(); i < 32; ++i) EXPECT_EQ(block.faceName[i], 0) << i;
        EXPECT_EQ(block.size, 10u) << "the fields after the name are read from their own place";
    }
}

// The format byte, alignment byte, border codes and colours, shading and font of one style.
TEST(StyleRecords, EveryFieldDecoded) {
    struct Case {
        const char* what;
        Style style;
        // The low five bits of the format byte are the type, the top three the low bits of the
        // decimals, and bit 0 of the layout byte adds 8. So 0x22 with layout 0x01 is type 2 with 1
        // + 8 = 9 decimals.
        uint8_t formatType, decimals;
        int32_t formatCode;
        // Built from the layout byte. 0x24 has 1 in bits 2 to 4, giving 0x0C, the flag in bit 5,
        // giving 0x20, and 0 in bits 6 and 7, giving 0x02, together 0x2E.
        uint8_t alignFlags;
        uint32_t shade;
        // Follows the border codes in the record, not the decoded styles: code 9 maps to style 0
        // and still sets this to 1, while colours without codes leave it at 0.
        uint32_t hasBorder;
        // Each byte holds two sides, the lower-numbered one in its low half. 0x21 gives side 0
        // code 1, which is style 5, and side 1 code 2, which is style 6. The colours are packed
        // the same way.
        uint8_t borderStyles[4];
        uint32_t borderColours[4];
    };
    // The arguments follow how often the cases need them, not the order of the record: the shading
    // word comes between the border codes and the border colours.
    auto st = [](uint8_t format, uint8_t layout, uint8_t b12 = 0, uint8_t b34 = 0,
                 uint32_t shading = 0, uint8_t c12 = 0, uint8_t c34 = 0) {
        Style s;
        s.format = format;
        s.layout = layout;
        s.borders12 = b12;
        s.borders34 = b34;
        s.shading = shading;
        s.borderColours12 = c12;
        s.borderColours34 = c34;
        s.fontNumber = 0xFFFF;
        return s;
    };
    // clang-format off
    const Case cases[] = {
        {"all zero", st(0, 0), 0, 0, 2, 0x02, 0xFFFFFFFF, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"decimals bit 3 from byte 5", st(0x22, 0x01), 2, 9, 3, 0x02, 0xFFFFFFFF, 0,
         {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"decimals 15", st(0xE0 | 23, 0x01), 23, 15, -1, 0x02, 0xFFFFFFFF, 0, {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"left and the flag bit", st(0, 0x24), 0, 0, 2, 0x2E, 0xFFFFFFFF, 0, {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"horizontal 5, vertical 3", st(0, 0xD4), 0, 0, 2, 0xC0, 0xFFFFFFFF, 0, {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"bit 1 of byte 5 is not read", st(0, 0x02), 0, 0, 2, 0x02, 0xFFFFFFFF, 0, {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"two borders", st(0, 0, 0x21, 0x00), 0, 0, 2, 0x02, 0xFFFFFFFF, 1, {5, 6, 0, 0},
         {0, 0, 0, 0}},
        {"a code with no style still has borders", st(0, 0, 0x09), 0, 0, 2, 0x02, 0xFFFFFFFF, 1,
         {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"sides 3 and 4", st(0, 0, 0, 0x74), 0, 0, 2, 0x02, 0xFFFFFFFF, 1, {0, 0, 1, 7},
         {0, 0, 0, 0}},
        {"colours without borders", st(0, 0, 0, 0, 0, 0x96, 0xF0), 0, 0, 2, 0x02, 0xFFFFFFFF, 0,
         {0, 0, 0, 0}, {0x0000FF, 0xFFFFFF, 0, 0xC0C0C0}},
        {"shading: pattern 2, foreground 3, background 2", st(0, 0, 0, 0, 0x0462), 0, 0, 2, 0x02,
         0xFF7F00, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"bits 13-15 of the shading word are not read", st(0, 0, 0, 0, 0xE462), 0, 0, 2, 0x02,
         0xFF7F00, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Opened(WksWriter().version(4).style(c.style));
        const StyleEntry* e = OnlyStyle(*s);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->number, 0u);
        EXPECT_EQ(e->formatType, c.formatType);
        EXPECT_EQ(e->decimals, c.decimals);
        EXPECT_EQ(e->formatCode, c.formatCode);
        EXPECT_EQ(e->alignFlags, c.alignFlags);
        EXPECT_EQ(e->shadeColour, c.shade);
        EXPECT_EQ(e->hasBorder, c.hasBorder);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(e->borders[k].style, c.borderStyles[k]) << "side " << k;
            EXPECT_EQ(e->borders[k].colour, c.borderColours[k]) << "side " << k;
        }
        // The file has no font records, and the style names 0xFFFF, so there is nothing to link.
        EXPECT_EQ(e->font, nullptr);
    }
}

// Types 5, 6 and 7 spend one code per number of decimals: type 5 takes 1 to 5 and gives 5 plus the
// decimals, type 6 takes 0 to 7 from code 11, and type 7 takes 0 to 3 from code 19. Outside those
// ranges the code is -1. Types 0 to 4 and 10 to 14 show one code each.
TEST(StyleRecords, FormatCodeFromTypeAndDecimals) {
    struct Case {
        uint32_t type, decimals;
        int32_t code;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 2},    {0, 15, 2},   {1, 3, 1},    {2, 9, 3},    {3, 0, 4},    {4, 7, 5},
        {5, 0, -1},   {5, 1, 6},    {5, 2, 7},    {5, 5, 10},   {5, 6, -1},   {5, 15, -1},
        {6, 0, 11},   {6, 7, 18},   {6, 8, -1},   {7, 0, 19},   {7, 3, 22},   {7, 4, -1},
        {8, 0, -1},   {9, 1, -1},   {10, 4, 23},  {11, 0, 24},  {12, 0, 25},  {13, 2, 26},
        {14, 2, 27},  {15, 0, -1},  {31, 15, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", decimals " << c.decimals);
        auto s = Opened(WksWriter().version(4).formatStyle(c.type, c.decimals));
        const StyleEntry* e = OnlyStyle(*s);
        ASSERT_NE(e, nullptr);
        // The type and the decimals are kept as read even where the pair has no code and
        // formatCode is -1.
        EXPECT_EQ(e->formatType, c.type);
        EXPECT_EQ(e->decimals, c.decimals);
        EXPECT_EQ(e->formatCode, c.code);
    }
}

TEST(StyleRecords, AlignmentCodes) {
    // Horizontal codes 6 and 7 set no bits, just like 0, and vertical code 3 sets none either.
    // Vertical code 0 does set one, so a layout byte of zero gives 0x02.
    const uint8_t horizontal[8] = {0x00, 0x0C, 0x04, 0x08, 0x10, 0xC0, 0x00, 0x00};
    const uint8_t vertical[4] = {0x02, 0x01, 0x03, 0x00};
    for (uint32_t h = 0; h < 8; ++h) {
        for (uint32_t v = 0; v < 4; ++v) {
            for (uint32_t flag = 0; flag < 2; ++flag) {
                SCOPED_TRACE(testing::Message() << "h " << h << " v " << v << " flag " << flag);
                Style st;
                // Runs through all 64 combinations. With h 1, v 2 and the flag set, the byte is
                // 0x04 | 0x20 | 0x80 = 0xA4.
                st.layout = static_cast<uint8_t>(h << 2 | flag << 5 | v << 6);
                auto s = Opened(WksWriter().version(4).style(st));
                const StyleEntry* e = OnlyStyle(*s);
                ASSERT_NE(e, nullptr);
                // The three parts use separate bits, so a plain OR joins them and a mix-up in one
                // cannot be hidden by another. The byte 0xA4 must give 0x0C | 0x03 | 0x20 = 0x2F.
                EXPECT_EQ(e->alignFlags, horizontal[h] | vertical[v] | (flag ? 0x20 : 0));
            }
        }
    }
}

TEST(StyleRecords, BorderStyleOfEveryCode) {
    const uint8_t expected[16] = {0, 5, 6, 2, 1, 8, 2, 7, 7, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t code = 0; code < 16; ++code) {
        SCOPED_TRACE(code);
        Style st;
        // The code goes into the high half only, so side 0 keeps code 0. Its style must stay 0
        // below, which shows that the neighbouring half does not leak into it.
        st.borders12 = static_cast<uint8_t>(code << 4);
        st.borders34 = static_cast<uint8_t>(code | code << 4);
        auto s = Opened(WksWriter().version(4).style(st));
        const StyleEntry* e = OnlyStyle(*s);
        ASSERT_NE(e, nullptr);
        // Codes 9 to 15 have style 0 and must still count as a border, so the test looks at the
        // code and not at the expected style.
        EXPECT_EQ(e->hasBorder, code != 0 ? 1u : 0u);
        EXPECT_EQ(e->borders[0].style, 0);
        for (int side = 1; side < 4; ++side) EXPECT_EQ(e->borders[side].style, expected[code]);
    }
}

// Both colour indices 0 mean black on white; every pattern blends them by its weights.
TEST(StyleRecords, ShadingPatterns) {
    struct Case {
        // With both indices 0 the word is just the pattern. Each colour byte is blended on its own
        // and rounded down: pattern 2 gives 255 * 50 / 100 = 127, or 0x7F, and pattern 3 gives 255
        // * 75 / 100 = 191, or 0xBF.
        uint32_t word;
        uint32_t shade;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0xFFFFFFFF}, {1, 0x000000},  {2, 0x7F7F7F},  {3, 0xBFBFBF},  {4, 0xD8D8D8},
        {5, 0xB2B2B2},   {6, 0xB2B2B2},  {7, 0x999999},  {8, 0x999999},  {9, 0xB2B2B2},
        {10, 0xB2B2B2},  {11, 0x262626}, {12, 0xB2B2B2}, {13, 0x262626}, {14, 0xB2B2B2},
        {15, 0x000000},  {20, 0x000000}, {31, 0x000000},
        // Pattern 0 is no shading whatever the colours.
        {0x1FE0, 0xFFFFFFFF},
        // Pattern 11, foreground grey (8) on white: (128 * 85 + 255 * 15) / 100 = 147.
        {0x010B, 0x939393},
        // Solid patterns take the foreground alone, here red (6).
        {0x00C1, 0x0000FF}, {0x04D4, 0x0000FF},
        // Pattern 3 with foreground white (9) and background blue (2): 25% white, 75% blue.
        {0x0523, 0xFF3F3F},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "word 0x" << c.word);
        Style st;
        st.shading = c.word;
        auto s = Opened(WksWriter().version(4).style(st));
        const StyleEntry* e = OnlyStyle(*s);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->shadeColour, c.shade);
    }
}

// A style sees only the fonts read before it, by number, whatever the order of the list.
TEST(StyleRecords, FontsNamedBeforeAndAfterTheyAreRead) {
    auto fontNamed = [](uint32_t number) {
        Style st;
        st.fontNumber = number;
        return st;
    };
    // A style's font is settled when the style record is read. Style 5 asks for font 3, which does
    // become "D" later, and must stay without a font all the same.
    auto s = Opened(WksWriter()
                        .version(4)
                        .style(fontNamed(0)) // style 0: no font read yet
                        .font(0, "A", 0, 20)
                        .font(0, "B", 0, 20)
                        .font(0, "C", 0, 20)
                        .style(fontNamed(1)) // style 1
                        .style(fontNamed(0)) // style 2
                        .style(fontNamed(2)) // style 3
                        .style(fontNamed(5)) // style 4: no such font
                        .style(fontNamed(3)) // style 5: named by a later record
                        .font(0, "D", 0, 20));
    const auto styles = ListOf(s->sheet->styles);
    ASSERT_EQ(styles.size(), 6u);
    // Style 1 asks for number 1 while the list runs C, B, A, and style 2 asks for number 0 and
    // gets "A" from the tail, so a lookup by list position would fail here.
    const char* faces[6] = {"(none)", "B", "A", "C", "(none)", "(none)"};
    for (uint32_t n = 0; n < 6; ++n) {
        // The list is newest first, so style n of the six stands at 5 - n.
        const StyleEntry* e = styles[5 - n];
        EXPECT_EQ(e->number, n);
        EXPECT_EQ(Face(e->font), faces[n]) << "style " << n;
    }
}

// A font or style that cannot be stored takes no number; the next one takes it.
TEST(StyleRecords, DroppedOrShortEntriesTakeNoNumber) {
    // The layout serves as a tag for each style: 0x04, 0x08 and 0x0C come out as alignment 0x0E,
    // 0x06 and 0x0A, so the survivors can be told apart even after their numbers have moved.
    auto fontNamed = [](uint32_t number, uint8_t layout) {
        Style st;
        st.fontNumber = number;
        st.layout = layout;
        return st;
    };
    const WksWriter file = WksWriter()
                               .version(4)
                               .font(0, "A", 0, 20)
                               .record(0x5456, Bytes(37, 0x41)) // short: ignored
                               .font(0, "B", 0, 20)
                               .font(0, "C", 0, 20)
                               .style(fontNamed(1, 0x04))
                               .record(0x545A, Bytes(9, 0x00)) // short: ignored
                               .style(fontNamed(2, 0x08))
                               .style(fontNamed(1, 0x0C));
    struct Faces {
        std::vector<std::string> fonts;  // by number
        std::vector<std::string> styles; // the font of each style, by number
        std::vector<uint8_t> layouts;
    };
    // Opens the file with the given allocation failing, 0 meaning none, and returns what the lists
    // hold together with the number of allocation calls. The open must succeed even when an entry
    // is lost.
    auto read = [&](uint32_t failAt) {
        CheckedSheetSession s(file.build());
        s.heap.failAllocationAt(failAt);
        EXPECT_TRUE(s.open());
        Faces out;
        for (const FontEntry* f : ListOf(s.sheet->fonts)) {
            // Walking from the newest entry, the numbers must count down to 0 without a gap. With
            // three fonts the first one met has number 3 - 1 - 0 = 2.
            EXPECT_EQ(f->number, ListOf(s.sheet->fonts).size() - 1 - out.fonts.size());
            // Inserting at the front turns the newest-first list into one ordered by number.
            out.fonts.insert(out.fonts.begin(), Face(f));
        }
        for (const StyleEntry* e : ListOf(s.sheet->styles)) {
            EXPECT_EQ(e->number, ListOf(s.sheet->styles).size() - 1 - out.styles.size());
            out.styles.insert(out.styles.begin(), Face(e->font));
            out.layouts.insert(out.layouts.begin(), e->alignFlags);
        }
        const uint32_t calls = s.heap.allocationCalls();
        ExpectAllReturned(s);
        return std::make_pair(out, calls);
    };
    const auto [whole, calls] = read(0);
    EXPECT_EQ(whole.fonts, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(whole.styles, (std::vector<std::string>{"B", "C", "B"}));
    EXPECT_EQ(whole.layouts, (std::vector<uint8_t>{0x0E, 0x06, 0x0A}));

    // Fail each allocation after the instance's and the context's in turn: the one that
    // made font B and the one that made the second style show as below.
    bool sawNoB = false, sawNoSecondStyle = false;
    // The upper bound comes from the run without a failure. The loop need not know which
    // allocation belongs to which entry; it recognises the two interesting ones by the lists they
    // leave.
    for (uint32_t k = 3; k <= calls; ++k) {
        SCOPED_TRACE(k);
        const Faces f = read(k).first;
        // Without B, font C moves up to number 1. The styles that ask for 1 now get "C", and the
        // one that asks for 2 finds nothing.
        if (f.fonts == std::vector<std::string>{"A", "C"}) {
            sawNoB = true;
            EXPECT_EQ(f.styles, (std::vector<std::string>{"C", "(none)", "C"}));
        }
        // The style tagged 0x06 is gone and the third has taken number 1. Both that remain ask for
        // font 1, which is still B.
        if (f.layouts == std::vector<uint8_t>{0x0E, 0x0A}) {
            sawNoSecondStyle = true;
            EXPECT_EQ(f.styles, (std::vector<std::string>{"B", "B"}));
        }
    }
    // The checks in the loop run only when their case turns up, so these two flags make sure that
    // each did.
    EXPECT_TRUE(sawNoB);
    EXPECT_TRUE(sawNoSecondStyle);
}
