/*
 * Compares two readings of the same bytes, the module's and libwks's, and reports each difference
 * as a test failure. ExpectAgreement drives the rest: it settles first whether the sheet opened,
 * then compares the end status, the description and the cells pair by pair in delivery order. The
 * library's cells then serve as the reference for texts rendered on demand and for readings in
 * parts. ExpectedEnd and CutBeforeEndRecord walk the record framing of the raw bytes themselves,
 * so neither depends on a reader's own idea of where the records end.
 */
#include "agreement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "calendar_check.h"

namespace wksvalues {

namespace {

constexpr size_t kHeaderSize = 4;
constexpr uint32_t kEndOfFileType = 0x0001;
// The reader's record buffer: an end-of-file record too long for it ends the data whatever
// follows.
constexpr size_t kRecordBufferSize = 20480;
constexpr int32_t kLastFormatCode = 27;
constexpr uint32_t kMaxDecimals = 15;

// Low byte first: 0x34 0x12 gives 0x1234. There is no bounds check, so callers make sure that a
// whole header is left before they read its type or length.
uint32_t Le16(const Bytes& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// Quotes keep an empty text, shown as "", apart from a missing one, shown as null; the two count
// as different in the comparisons.
std::string Shown(const std::optional<std::string>& text) {
    return text ? '"' + *text + '"' : std::string("null");
}

void ExpectSameFont(const WksFontBlock& module, const wks_font& library) {
    // The comparison stops at the terminator, so bytes left over behind a short face name do not
    // count as a difference.
    EXPECT_EQ(std::strncmp(module.faceName, library.face, sizeof(library.face)), 0)
        << module.faceName << " / " << library.face;
    EXPECT_EQ(library.size, module.size);
    EXPECT_EQ(std::memcmp(library.style_flags, module.styleFlags, sizeof(library.style_flags)), 0);
    EXPECT_EQ(library.pitch_and_family, module.pitchAndFamily);
}

} // namespace

// Data that stop exactly between two records count as a proper end even without an end-of-file
// record. Empty input does too, as the loop is not entered.
wks_status ExpectedEnd(const Bytes& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kHeaderSize) return WKS_CUT_STREAM;
        const uint32_t type = Le16(bytes, at);
        const size_t size = kHeaderSize + Le16(bytes, at + 2);
        // The first record is read past unread, an end-of-file record among the rest ends it.
        if (at != 0 && type == kEndOfFileType && size > kRecordBufferSize) return WKS_END;
        // Comes after the test for the oversized end-of-file record, which has to end the data
        // even when its body is missing. Subtracting cannot wrap, since the loop keeps at below
        // the size.
        if (bytes.size() - at < size) return WKS_CUT_STREAM;
        if (at != 0 && type == kEndOfFileType) return WKS_END;
        at += size;
    }
    return WKS_END;
}

// Keeps whole records only. With records of 6 and 20 bytes before the end-of-file record, at stops
// at 26 and the first 26 bytes are returned. A record cut short at the end of the data is dropped
// as well.
Bytes CutBeforeEndRecord(const Bytes& bytes) {
    size_t at = 0;
    while (bytes.size() - at >= kHeaderSize) {
        const size_t size = kHeaderSize + Le16(bytes, at + 2);
        // Tested before the record's size is, so an end-of-file record with a cut body stops the
        // walk in the same place as a whole one.
        if (at != 0 && Le16(bytes, at) == kEndOfFileType) break;
        if (bytes.size() - at < size) break;
        at += size;
    }
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void ExpectSameInfo(const ModuleSheet& module, const LibrarySheet& library) {
    // The module describes the sheet once, before anything else.
    ASSERT_EQ(module.descriptions.size(), 1u);
    // The assertion above leaves the function when the count is wrong, so front() is not reached
    // on an empty list.
    const WksSheetInfo& d = module.descriptions.front();
    const wks_sheet_info& info = library.info;
    EXPECT_EQ(info.row_count, d.rowCount);
    EXPECT_EQ(info.column_count, d.columnCount);
    EXPECT_EQ(info.default_column_width, d.defaultColumnWidth);
    EXPECT_EQ(info.default_row_height, d.defaultRowHeight);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.margins[i], d.margins[i]) << "margin " << i;
    EXPECT_EQ(info.orientation, d.orientation);
    EXPECT_EQ(info.sheet_flag1, d.sheetFlag1);
    EXPECT_EQ(info.sheet_flag2, d.sheetFlag2);
    ExpectSameFont(d.fontBlock, info.default_font);
    EXPECT_EQ(library.columnWidths, module.columnWidths);
    EXPECT_EQ(library.rowHeights, module.rowHeights);
}

void ExpectSameCell(const ModuleCell& module, const LibraryCell& library) {
    const wks_cell& c = library.cell;
    const wks_style& s = library.style;
    const WksCell& e = module.element;
    EXPECT_EQ(c.column, module.column);
    EXPECT_EQ(c.row, module.row);
    EXPECT_EQ(library.text, module.text) << Shown(library.text) << " / " << Shown(module.text);
    EXPECT_EQ(c.align_flags, e.alignFlags);
    EXPECT_EQ(c.text_colour, e.textColour);
    EXPECT_EQ(s.shade_colour, e.shadeColour);
    EXPECT_EQ(s.has_border, static_cast<int32_t>(e.hasBorder));
    // Sides are compared only when the module reports borders; for a cell without them
    // ExpectConsistentCell demands zeros from the library instead. The font below is treated the
    // same way.
    if (e.hasBorder == 1) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.borders[i].style, e.borders[i].style) << "border " << i;
            EXPECT_EQ(s.borders[i].colour, e.borders[i].colour) << "border " << i;
        }
    }
    EXPECT_EQ(s.has_font, static_cast<int32_t>(e.hasFont));
    if (e.hasFont == 1) ExpectSameFont(e.fontBlock, s.font);
}

void ExpectConsistentCell(const LibraryCell& library) {
    const wks_cell& c = library.cell;
    const wks_style& s = library.style;
    // A missing text and an empty one both have length 0, so the length alone does not tell them
    // apart.
    EXPECT_EQ(c.text_length, library.text ? library.text->size() : 0u);
    EXPECT_TRUE(s.format_code == WKS_FORMAT_GENERAL ||
                (s.format_code >= 1 && s.format_code <= kLastFormatCode))
        << s.format_code;
    EXPECT_LE(s.decimals, kMaxDecimals);
    // The record of the cells without a style is the formatter's unstyled form; a style's
    // record keeps the zeros of what it does not set.
    if (s.number == WKS_NO_STYLE) {
        EXPECT_EQ(s.format_code, WKS_FORMAT_GENERAL);
        EXPECT_EQ(s.decimals, WKS_UNSTYLED_DECIMALS);
    }
    if (s.has_border == 0) {
        for (const wks_border& side : s.borders) {
            EXPECT_EQ(side.style, 0u);
            EXPECT_EQ(side.colour, 0u);
        }
    }
    if (s.has_font == 0) {
        const wks_font noFont{};
        EXPECT_EQ(std::memcmp(s.font.face, noFont.face, sizeof(noFont.face)), 0);
        EXPECT_EQ(s.font.size, 0u);
        EXPECT_EQ(std::memcmp(s.font.style_flags, noFont.style_flags, 4), 0);
        EXPECT_EQ(s.font.pitch_and_family, 0u);
    }
    const bool holdsDouble = c.type == WKS_CELL_NUMBER || c.type == WKS_CELL_FORMULA;
    if (!holdsDouble) {
        // Compared by bytes because == would let -0.0 pass as 0.
        const double zero = 0.0;
        EXPECT_EQ(std::memcmp(&c.value, &zero, sizeof(zero)), 0) << "no value but 0";
    }
    switch (c.type) {
    case WKS_CELL_BLANK:
        EXPECT_FALSE(library.text.has_value());
        EXPECT_EQ(c.error, WKS_ERROR_NONE);
        break;
    case WKS_CELL_TEXT:
    case WKS_CELL_NUMBER:
    case WKS_CELL_FORMULA: EXPECT_EQ(c.error, WKS_ERROR_NONE); break;
    case WKS_CELL_ERROR:
        // Fatal, so an unknown error code leaves the function here, before a text is chosen for it
        // and before the calendar check.
        ASSERT_TRUE(c.error == WKS_ERROR_NA || c.error == WKS_ERROR_ERR) << c.error;
        EXPECT_EQ(library.text, std::string(c.error == WKS_ERROR_NA ? "N/A " : "ERR "));
        break;
    default: ADD_FAILURE() << "cell type " << c.type;
    }
    ExpectCalendarMatches(c, s.format_code, library.text);
}

LibrarySheet ExpectAgreement(const Bytes& bytes) {
    const ModuleSheet module = TheModule().read(bytes);
    LibrarySheet library = ReadWithLibrary(bytes);
    // A refusal by the module can mean two things for libwks. For an empty sheet the description
    // can still be compared: without its end-of-file record the module is expected to open the
    // same sheet and deliver no cells.
    if (!module.opened) {
        // A sheet with no cell the module refuses; libwks opens it with its information.
        EXPECT_TRUE(library.opened == WKS_NOT_WORKS_SHEET || library.opened == WKS_EMPTY_SHEET)
            << wks_status_name(library.opened);
        if (library.opened == WKS_EMPTY_SHEET) {
            EXPECT_TRUE(library.cells.empty());
            EXPECT_EQ(library.end, WKS_END);
            const ModuleSheet cut = TheModule().read(CutBeforeEndRecord(bytes));
            EXPECT_TRUE(cut.opened && cut.cells.empty());
            ExpectSameInfo(cut, library);
        }
        return library;
    }
    EXPECT_TRUE(Opened(library.opened)) << wks_status_name(library.opened);
    // GoogleTest's fatal assertions need a function returning void, so this one expects and then
    // returns by hand.
    if (!Opened(library.opened)) return library;
    EXPECT_EQ(library.styleFault, "");
    EXPECT_EQ(library.opened == WKS_EMPTY_SHEET, module.cells.empty());
    EXPECT_EQ(library.end, ExpectedEnd(bytes))
        << wks_status_name(library.end) << " / " << wks_status_name(ExpectedEnd(bytes));
    ExpectSameInfo(module, library);
    EXPECT_EQ(library.cells.size(), module.cells.size());
    // A differing count has already been reported; the smaller one keeps the indexing in range and
    // still compares the cells both sides have.
    const size_t count = std::min(library.cells.size(), module.cells.size());
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message()
                     << "cell " << i << " (column " << module.cells[i].column << ", row "
                     << module.cells[i].row << ", text " << Shown(module.cells[i].text) << ")");
        ExpectSameCell(module.cells[i], library.cells[i]);
        ExpectConsistentCell(library.cells[i]);
    }
    // A reading without the number texts renders each on demand as the reading would have.
    const RenderedTexts rendered = RenderWithoutNumberTexts(bytes);
    EXPECT_EQ(rendered.fault, "");
    EXPECT_EQ(rendered.texts.size(), library.cells.size());
    for (size_t i = 0; i < std::min(rendered.texts.size(), library.cells.size()); ++i) {
        const int32_t type = library.cells[i].cell.type;
        // Only numbers and formulas have their texts compared here; other kinds are skipped,
        // though they still count towards the size checked above.
        if (type != WKS_CELL_NUMBER && type != WKS_CELL_FORMULA) continue;
        EXPECT_EQ(rendered.texts[i], library.cells[i].text) << "cell " << i << " rendered";
    }
    // Read in parts, blocks of one and two records put a block's edge between every text and
    // its continuation somewhere; the library's own block, between few of them.
    for (const auto& [parts, block] : {std::pair{2u, 1u}, {3u, 2u}, {4u, WKS_PART_BLOCK_RECORDS}}) {
        EXPECT_EQ(PartedReadingFault(bytes, library, parts, block), "");
    }
    return library;
}

} // namespace wksvalues
