// What wks_open_* and wks_next_cell answer for sheets without cells, files that are no Works
// sheet, cut files, and the sheet information beside the module's description of it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "agreement.h"
#include "wks_writer.h"

namespace wksvalues {

namespace {

using wkstest::WksWriter;

const std::string kFixtures = WKS_VALUES_E2E_FIXTURES;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Settings of every kind the sheet information shows; widths and heights out of order, one
// row given twice.
WksWriter Settings(bool withVersion) {
    WksWriter w;
    if (withVersion) w.version(4);
    w.extent(9, 20).defaultColumnWidthChars(12).columnWidthChars(5, 20).columnWidth(2, 2000);
    w.columnWidth(7, 0).defaultRowHeight(260).rowHeight(9, 400).rowHeight(3, 600).rowHeight(9, 500);
    w.pageSetup(1000, 1100, 1200, 1300, withVersion ? 0 : 1).sheetFlags(1, 0, 1);
    w.font(0x05, "Courier New", 0x31, 24);
    return w;
}

struct Ends {
    wks_status opened;
    size_t cells = 0;
    wks_status first = WKS_BAD_ARGUMENT; // what ended the cells
    wks_status again = WKS_BAD_ARGUMENT; // the call after that
    bool sheetGiven = false;
};

long ReadBytes(void* user, void* buffer, size_t size) {
    auto* bytes = static_cast<std::pair<const Bytes*, size_t>*>(user);
    size_t n = bytes->first->size() - bytes->second;
    if (n > size) n = size;
    if (n != 0) std::memcpy(buffer, bytes->first->data() + bytes->second, n);
    bytes->second += n;
    return static_cast<long>(n);
}

// The raw calls: the open's status and sheet, the cells, the end and the call after it.
Ends ReadEnds(const Bytes& bytes) {
    std::pair<const Bytes*, size_t> source{&bytes, 0};
    wks_sheet* sheet = reinterpret_cast<wks_sheet*>(&source); // must be overwritten
    Ends ends{wks_open_read(&ReadBytes, &source, nullptr, &sheet)};
    ends.sheetGiven = sheet != nullptr;
    if (!Opened(ends.opened)) return ends;
    wks_cell cell;
    while ((ends.first = wks_next_cell(sheet, &cell)) == WKS_OK) ++ends.cells;
    ends.again = wks_next_cell(sheet, &cell);
    wks_close(sheet);
    return ends;
}

} // namespace

TEST(Statuses, AnEmptySheetOpensWithItsInformation) {
    const Bytes bytes = Settings(true).endOfFile().build();
    const Ends ends = ReadEnds(bytes);
    EXPECT_EQ(ends.opened, WKS_EMPTY_SHEET);
    EXPECT_EQ(wks_open_refusal(), WKS_REFUSAL_NONE);
    EXPECT_TRUE(ends.sheetGiven);
    EXPECT_EQ(ends.cells, 0u);
    EXPECT_EQ(ends.first, WKS_END);
    EXPECT_EQ(ends.again, WKS_END);
    // The module refuses the file; cut before its end record, it describes the same sheet.
    EXPECT_FALSE(TheModule().read(bytes).opened);
    const LibrarySheet library = ReadWithLibrary(bytes);
    EXPECT_EQ(library.info.has_version_record, 1);
    EXPECT_EQ(library.info.version, 4u);
    const ModuleSheet cut = TheModule().read(CutBeforeEndRecord(bytes));
    ASSERT_TRUE(cut.opened);
    EXPECT_TRUE(cut.cells.empty());
    ExpectSameInfo(cut, library);
}

TEST(Statuses, FilesThatAreNoWorksSheet) {
    const struct {
        const char* what;
        Bytes bytes;
        wks_refusal why;
    } cases[] = {
        {"a refused version", ReadFile(kFixtures + "/old-version.wks"), WKS_REFUSAL_VERSION},
        {"version 2 with cells", WksWriter().version(2).number(0, 0, 0xFFFF, 1).endOfFile().build(),
         WKS_REFUSAL_VERSION},
        {"no byte", {}, WKS_REFUSAL_NO_RECORDS},
        {"less than a record header", {0x00, 0x00, 0x02}, WKS_REFUSAL_NO_RECORDS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ends ends = ReadEnds(c.bytes);
        EXPECT_EQ(ends.opened, WKS_NOT_WORKS_SHEET) << wks_status_name(ends.opened);
        EXPECT_EQ(wks_open_refusal(), c.why);
        EXPECT_FALSE(ends.sheetGiven);
        EXPECT_FALSE(TheModule().read(c.bytes).opened);
    }
    wks_sheet* sheet = nullptr;
    EXPECT_EQ(wks_open_path((kFixtures + "/old-version.wks").c_str(), nullptr, &sheet),
              WKS_NOT_WORKS_SHEET);
    EXPECT_EQ(sheet, nullptr);
}

TEST(Statuses, ACutFileGivesTheCellsBeforeTheCut) {
    WksWriter whole;
    whole.version(4).number(0, 0, 0xFFFF, 1.5).text(1, 0, 0xFFFF, "kept").blank(2, 0, 0xFFFF);
    const Bytes complete = whole.build();
    const Bytes insideBody = WksWriter(whole).rawHeader(0x000E, 14).raw({0, 0, 1, 0}).build();
    const Bytes insideHeader = WksWriter(whole).raw({0x0E, 0x00, 0x0E}).build();
    const Bytes textCut =
        WksWriter(whole).rawHeader(0x000F, 40).raw({3, 0, 0, 0, 0xFF, 0xFF, 'a'}).build();
    const struct {
        const char* what;
        Bytes bytes;
        size_t cells; // 0: as many as the module gives
    } cases[] = {
        {"cut.wks", ReadFile(kFixtures + "/cut.wks"), 0},
        {"inside a number record", insideBody, 3},
        {"inside a record header", insideHeader, 3},
        {"inside a text record", textCut, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ExpectedEnd(c.bytes), WKS_CUT_STREAM);
        const Ends ends = ReadEnds(c.bytes);
        EXPECT_EQ(ends.opened, WKS_OK);
        const size_t moduleCells = TheModule().read(c.bytes).cells.size();
        EXPECT_GT(moduleCells, 0u);
        EXPECT_EQ(ends.cells, c.cells != 0 ? c.cells : moduleCells);
        EXPECT_EQ(ends.first, WKS_CUT_STREAM) << wks_status_name(ends.first);
        EXPECT_EQ(ends.again, WKS_CUT_STREAM) << wks_status_name(ends.again);
        ExpectAgreement(c.bytes); // the same cells as the module's, one to one
    }
    // Whole, with no end-of-file record, the same cells end cleanly.
    EXPECT_EQ(ReadEnds(complete).first, WKS_END);
    const LibrarySheet fromPath = ReadPathWithLibrary(kFixtures + "/cut.wks");
    EXPECT_EQ(fromPath.opened, WKS_OK);
    EXPECT_EQ(fromPath.end, WKS_CUT_STREAM);
}

TEST(Statuses, SheetInformationIsTheModulesDescription) {
    for (bool withVersion : {true, false}) {
        SCOPED_TRACE(withVersion ? "with a version record" : "without a version record");
        const Bytes bytes = Settings(withVersion).number(0, 0, 0xFFFF, 1).endOfFile().build();
        const LibrarySheet library = ExpectAgreement(bytes);
        ASSERT_EQ(library.opened, WKS_OK);
        EXPECT_EQ(library.info.has_version_record, withVersion ? 1 : 0);
        EXPECT_EQ(library.info.version, withVersion ? 4u : 0u);
        EXPECT_EQ(library.info.has_extent_record, 1);
        // What the records asked for, in the order the module gives it.
        EXPECT_EQ(library.info.row_count, 21u);
        EXPECT_EQ(library.info.column_count, 10u);
        EXPECT_EQ(library.info.orientation, withVersion ? 1u : 2u);
        EXPECT_EQ(library.rowHeights.size(), 3u); // a height a record, the repeated row's too
        EXPECT_FALSE(library.columnWidths.empty());
    }
}

} // namespace wksvalues
