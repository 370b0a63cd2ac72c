// The typed cells of a sheet whose records hold known doubles: each value is the file's
// double bit for bit (a compact number as its rule decodes it), with its format code and
// decimals, and the formula marks are error cells.
#include <gtest/gtest.h>

#include <cstring>

#include "library_reader.h"
#include "value_sheets.h"

namespace wksvalues {

TEST(TypedValues, AreTheRecordsDoublesBitForBit) {
    const ValueSheet sheet = EveryKindSheet();
    const LibrarySheet library = ReadWithLibrary(sheet.bytes);
    ASSERT_EQ(library.opened, WKS_OK);
    EXPECT_EQ(library.end, WKS_END);
    ASSERT_EQ(library.cells.size(), sheet.cells.size());
    for (size_t i = 0; i < sheet.cells.size(); ++i) {
        const ExpectedCell& expected = sheet.cells[i];
        const wks_cell& cell = library.cells[i].cell;
        SCOPED_TRACE(testing::Message() << "column " << expected.column << ", row " << expected.row
                                        << ", value bits 0x" << std::hex << expected.valueBits);
        EXPECT_EQ(cell.column, expected.column);
        EXPECT_EQ(cell.row, expected.row);
        EXPECT_EQ(cell.type, expected.type);
        EXPECT_EQ(cell.error, expected.error);
        uint64_t bits;
        std::memcpy(&bits, &cell.value, sizeof(bits));
        EXPECT_EQ(bits, expected.valueBits) << "value " << cell.value;
        EXPECT_EQ(library.cells[i].style.format_code, expected.formatCode);
        EXPECT_EQ(library.cells[i].style.decimals, expected.decimals);
    }
}

// Without the number texts, the cells are the same but for the texts of numbers and
// formulas: the values, the calendar fields and a negative's red stay.
TEST(TypedValues, WithoutNumberTextsOnlyThoseTextsGo) {
    const ValueSheet sheet = EveryKindSheet();
    wks_options options;
    wks_options_init(&options);
    options.flags = WKS_SKIP_NUMBER_TEXTS;
    const LibrarySheet whole = ReadWithLibrary(sheet.bytes);
    const LibrarySheet bare = ReadWithLibrary(sheet.bytes, &options);
    ASSERT_EQ(bare.opened, WKS_OK);
    ASSERT_EQ(bare.cells.size(), whole.cells.size());
    for (size_t i = 0; i < whole.cells.size(); ++i) {
        const wks_cell& want = whole.cells[i].cell;
        const wks_cell& got = bare.cells[i].cell;
        SCOPED_TRACE(testing::Message() << "column " << got.column << ", row " << got.row);
        const bool number = got.type == WKS_CELL_NUMBER || got.type == WKS_CELL_FORMULA;
        if (number) {
            EXPECT_FALSE(bare.cells[i].text.has_value());
            EXPECT_EQ(got.text_length, 0u);
        } else {
            EXPECT_EQ(bare.cells[i].text, whole.cells[i].text);
        }
        EXPECT_EQ(BitsOf(got.value), BitsOf(want.value));
        const int32_t gotFields[] = {got.type,   got.error, got.calendar, got.calendar_valid,
                                     got.year,   got.month, got.day,      got.hour,
                                     got.minute, got.second};
        const int32_t wantFields[] = {want.type,   want.error, want.calendar, want.calendar_valid,
                                      want.year,   want.month, want.day,      want.hour,
                                      want.minute, want.second};
        EXPECT_EQ(std::memcmp(gotFields, wantFields, sizeof(gotFields)), 0);
        EXPECT_TRUE(SameStyle(bare.cells[i].style, whole.cells[i].style)) << "the style records";
        EXPECT_EQ(got.align_flags, want.align_flags);
        EXPECT_EQ(got.text_colour, want.text_colour) << "a negative's red";
    }
    options.flags = 2;
    wks_sheet* refused = nullptr;
    EXPECT_EQ(wks_open_path("unused.wks", &options, &refused), WKS_BAD_ARGUMENT);
}

// The compact record's rule, on words whose values are known by other means.
TEST(TypedValues, CompactNumbersDecodeByTheirRule) {
    const struct {
        uint32_t word;
        double value;
    } cases[] = {
        {0x00000642, 400.0},        // 0x642 >> 2, whole
        {0x00000643, 4.0},          // the same, in hundredths
        {0xFFFFFF9E, -25.0},        // the shift keeps the sign and rounds down
        {0xFFFFFFFF, -0.01},        // -1 hundredth
        {0x7FFFFFFE, 536870911.0},  // the largest whole number of 30 bits
        {0x80000002, -536870912.0}, // and the smallest
        {0x3FF00000, 1.0},          // the upper half of 1.0
        {0x3FF00001, 0.01},         // bit 0: in hundredths
        {0xC0590000, -100.0},       {0x80000000, -0.0},
    };
    for (const auto& c : cases) {
        wkstest::WksWriter w;
        w.version(4).compact(0, 0, 0xFFFF, c.word).endOfFile();
        const LibrarySheet library = ReadWithLibrary(w.build());
        ASSERT_EQ(library.cells.size(), 1u) << std::hex << c.word;
        const double got = library.cells[0].cell.value;
        EXPECT_EQ(std::memcmp(&got, &c.value, sizeof(got)), 0)
            << std::hex << c.word << std::dec << ": " << got << ", not " << c.value;
        EXPECT_EQ(CompactValueBits(c.word), BitsOf(c.value)) << std::hex << c.word;
    }
}

} // namespace wksvalues
