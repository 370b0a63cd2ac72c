// OpenSheet and CloseSheet: the context and its defaults, the header scan, every way an open
// can fail, and that nothing allocated is lost whichever way it ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_platform.h"
#include "interface/open_sheet.h"
#include "interface/reader_interface.h"
#include "records/record_limits.h"
#include "sheet/sheet_context.h"
#include "sheet_session.h"
#include "test_host.h"
#include "wks_writer.h"

using namespace wkstest;

namespace {

using Bytes = std::vector<uint8_t>;

// One host with one instance, for the tests that need to reach under SheetSession.
class OpenSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakePlatform::reset();
        instance = CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override {
        if (sheet != nullptr) CloseSheet(sheet);
        DestroyInstance(instance);
        EXPECT_EQ(heap.liveBlocks(), 0u);
        EXPECT_EQ(heap.badFrees(), 0u);
        FakePlatform::reset();
    }
    WksSheet* open(const Bytes& file) {
        stream.setData(file);
        sheet = OpenSheet(instance, texts.user(), 0, texts.function(), 0);
        return sheet;
    }
    // The offset of the current record within the file.
    size_t currentOffset() const {
        return stream.position() - static_cast<size_t>(sheet->bufferedBytes);
    }

    TestHeap heap;
    MemoryStream stream;
    TextRecorder texts;
    WksReaderInstance* instance = nullptr;
    WksSheet* sheet = nullptr;
};

Bytes OneNumberCell() { return WksWriter().version(4).number(0, 0, 0, 1.0).endOfFile().build(); }

} // namespace

TEST_F(OpenSheetTest, WithoutLayoutRecordsTheContextHoldsTheDefaults) {
    ASSERT_NE(open(OneNumberCell()), nullptr);
    EXPECT_EQ(sheet->host, heap.services());
    EXPECT_EQ(sheet->textAlloc, texts.function());
    EXPECT_EQ(sheet->textAllocUser, texts.user());
    EXPECT_EQ(sheet->instance, instance);
    EXPECT_EQ(sheet->stream, stream.stream());
    EXPECT_EQ(sheet->deliveryState, -1);
    EXPECT_EQ(sheet->columnCount, 256u);
    EXPECT_EQ(sheet->rowCount, 32700u);
    EXPECT_EQ(sheet->defaultColumnWidth, 960u);
    for (uint32_t width : sheet->columnWidths) EXPECT_EQ(width, 960u);
    EXPECT_EQ(sheet->defaultRowHeight, 240u);
    EXPECT_EQ(sheet->rowHeights, nullptr);
    for (uint32_t flag : sheet->sheetFlags) EXPECT_EQ(flag, 0u);
    EXPECT_EQ(sheet->margins[0], 1800u);
    EXPECT_EQ(sheet->margins[1], 1800u);
    EXPECT_EQ(sheet->margins[2], 1440u);
    EXPECT_EQ(sheet->margins[3], 1440u);
    EXPECT_EQ(sheet->orientation, 0u);
    EXPECT_EQ(sheet->columnCursor, 0);
    EXPECT_EQ(sheet->fonts, nullptr);
    EXPECT_EQ(sheet->styles, nullptr);
    EXPECT_EQ(sheet->currentStyle, nullptr);
    EXPECT_EQ(sheet->swapDoubles, 0u); // every target of this module is little-endian
    EXPECT_EQ(stream.opens(), 1u);
    EXPECT_EQ(stream.closes(), 0u);
}

// The scan skips what it gives no meaning, and stops, leaving the record current and
// unconsumed, at the first cell of whichever kind.
TEST_F(OpenSheetTest, TheScanSkipsUnknownAndLateRecordsAndStopsAtTheFirstCell) {
    struct Stop {
        uint32_t type;
        const char* name;
    };
    const Stop stops[] = {{0x000C, "blank"},   {0x000E, "number"},  {0x000F, "text"},
                          {0x0010, "formula"}, {0x5434, "formula"}, {0x545B, "compact"}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        WksWriter w;
        w.version(4)
            .record(13, {1, 2, 3})
            .text(5, 5, 0, "late", 51) // a cell record, but not one that ends the scan
            .record(0x5400, {9, 9})
            .record(0x547F, {});
        const size_t cellOffset = w.bytes().size();
        w.record(stop.type, Bytes(16, 0)).number(1, 1, 0, 2.0).endOfFile();
        ASSERT_NE(open(w.build()), nullptr);
        EXPECT_EQ(sheet->recordType, stop.type);
        EXPECT_EQ(sheet->recordLength, 16u);
        EXPECT_EQ(currentOffset(), cellOffset);
        CloseSheet(sheet);
        sheet = nullptr;
    }
}

TEST(OpenSheetScan, TheFirstCellIsTheFirstOneReadElementDelivers) {
    WksWriter w;
    w.version(4).text(5, 5, 0, "late", 51).number(1, 2, 0, 7.0).number(3, 4, 0, 8.0).endOfFile();
    SheetSession s(w.build());
    ASSERT_TRUE(s.open());
    const auto cells = CellsOf(s.readAll());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].element.cell.column, 2u);
    EXPECT_EQ(cells[0].element.cell.row, 3u);
}

TEST(OpenSheetScan, ALayoutRecordStandingFirstIsSkippedWithTheFirstRecord) {
    SheetSession s(WksWriter(false).extent(9, 99).version(4).number(0, 0, 0, 1).build());
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.sheet->columnCount, 256u);
    EXPECT_EQ(s.sheet->rowCount, 32700u);
}

// Only the first record is skipped, even when it is too long for the buffer and is read past:
// the record behind it is the scan's first.
TEST(OpenSheetScan, AFirstRecordTooLongForTheBufferIsSkippedAlone) {
    SheetSession s(WksWriter(false)
                       .record(0x0000, Bytes(0xFFFF, 0x04))
                       .extent(9, 99)
                       .version(4)
                       .number(0, 0, 0, 1)
                       .build());
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.sheet->columnCount, 10u);
    EXPECT_EQ(s.sheet->rowCount, 100u);
    EXPECT_EQ(CellsOf(s.readAll()).size(), 1u);
}

TEST(OpenSheetScan, DataEndingBeforeAnyCellStillOpens) {
    // No end-of-file record: the stream simply stops after the settings.
    SheetSession s(WksWriter().version(4).rowHeight(2, 300).build());
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.sheet->recordType, 1u);
    const auto elements = s.readAll();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].element.kind, static_cast<uint32_t>(WKS_ELEMENT_SHEET_INFO));
    EXPECT_EQ(elements[1].element.kind, static_cast<uint32_t>(WKS_ELEMENT_ROW_HEIGHT));
}

TEST(OpenSheetScan, AVersionRecordTooShortToHoldAVersionIsIgnored) {
    for (const Bytes& body : {Bytes{}, Bytes{0x00}}) {
        SCOPED_TRACE(body.size());
        SheetSession s(WksWriter().record(0x5405, body).number(0, 0, 0, 1).build());
        EXPECT_TRUE(s.open());
    }
}

// Before the context exists nothing may touch the stream.
TEST_F(OpenSheetTest, FailuresBeforeTheContextExistsLeaveTheStreamUntouched) {
    stream.setData(OneNumberCell());
    EXPECT_EQ(OpenSheet(nullptr, texts.user(), 0, texts.function(), 0), nullptr);

    instance->host = nullptr;
    EXPECT_EQ(OpenSheet(instance, texts.user(), 0, texts.function(), 0), nullptr);
    instance->host = heap.services();

    instance->stream = nullptr;
    EXPECT_EQ(OpenSheet(instance, texts.user(), 0, texts.function(), 0), nullptr);
    instance->stream = stream.stream();

    heap.failAllocationAt(heap.allocationCalls() + 1);
    EXPECT_EQ(OpenSheet(instance, texts.user(), 0, texts.function(), 0), nullptr);

    EXPECT_EQ(stream.opens(), 0u);
    EXPECT_EQ(stream.reads(), 0u);
    EXPECT_EQ(stream.closes(), 0u);
    EXPECT_EQ(heap.liveBlocks(), 1u); // the instance
    EXPECT_EQ(texts.calls(), 0u);
}

// Once the context exists, every failure closes the stream once, frees everything it
// made (lists included) and makes no text.
TEST_F(OpenSheetTest, EveryLaterFailureClosesTheStreamOnceAndFreesEverything) {
    struct Case {
        const char* name;
        Bytes file;
        bool failOpen;
        uint32_t negativeRead;
    };
    const Bytes settings = WksWriter()
                               .font(0, "Arial", 0x22, 20)
                               .formatStyle(2, 2, 0)
                               .rowHeight(3, 480)
                               .rowHeight(4, 500)
                               .build();
    auto after = [&](WksWriter w) {
        return settings + Bytes(w.bytes().begin() + 6, w.bytes().end());
    };
    const Case cases[] = {
        {"Open fails", OneNumberCell(), true, 0},
        {"empty stream", {}, false, 0},
        {"first record cut in its header", {0x00, 0x00, 0x02}, false, 0},
        {"first record cut in its body", {0x00, 0x00, 0x02, 0x00, 0x04}, false, 0},
        {"first Read negative", OneNumberCell(), false, 1},
        {"end-of-file record right after the first", WksWriter().endOfFile().build(), false, 0},
        {"end-of-file record after settings", after(WksWriter().version(4).endOfFile()), false, 0},
        {"version 2", after(WksWriter().version(2).number(0, 0, 0, 1)), false, 0},
        {"version 0", WksWriter().version(0).number(0, 0, 0, 1).build(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream fresh(c.file);
        fresh.failOpen(c.failOpen);
        fresh.negativeReadAt(c.negativeRead);
        instance->stream = fresh.stream();
        const size_t liveBefore = heap.liveBlocks();
        EXPECT_EQ(OpenSheet(instance, texts.user(), 0, texts.function(), 0), nullptr);
        EXPECT_EQ(fresh.opens(), 1u);
        EXPECT_EQ(fresh.closes(), 1u);
        EXPECT_EQ(heap.liveBlocks(), liveBefore);
        EXPECT_EQ(heap.badFrees(), 0u);
        EXPECT_EQ(texts.calls(), 0u);
        if (c.failOpen) {
            EXPECT_EQ(fresh.reads(), 0u);
        }
    }
    instance->stream = stream.stream();
}

TEST(OpenSheetScan, VersionThreeAndAboveOpen) {
    for (uint32_t version : {3u, 4u, 7u}) {
        SCOPED_TRACE(version);
        SheetSession s(WksWriter().version(version).number(0, 0, 0, 1).build());
        EXPECT_TRUE(s.open());
    }
}

// Failing each allocation in turn: the open either succeeds or fails cleanly, and after
// CloseSheet and DestroyInstance every block is back and no text was freed.
TEST(OpenSheetScan, EveryAllocationFailureEndsWithNothingLost) {
    const Bytes file = WksWriter()
                           .version(4)
                           .font(0, "Arial", 0x22, 20)
                           .font(1, "Courier", 0x31, 24)
                           .formatStyle(2, 2, 0)
                           .formatStyle(1, 0, 1)
                           .rowHeight(3, 480)
                           .rowHeight(4, 500)
                           .number(0, 0, 1, 5.0)
                           .endOfFile()
                           .build();
    uint32_t allocations = 0;
    {
        SheetSession s(file);
        ASSERT_TRUE(s.open());
        allocations = s.heap.allocationCalls();
    }
    ASSERT_GE(allocations, 8u); // instance, context, two fonts, two styles, two rows
    for (uint32_t k = 2; k <= allocations; ++k) {
        SCOPED_TRACE(k);
        SheetSession s(file);
        s.heap.failAllocationAt(k);
        const bool opened = s.open();
        // Only the context is essential; a settings entry that cannot be stored is dropped.
        // Without a context the stream is never touched.
        const bool contextFailed = k == 2;
        EXPECT_EQ(opened, !contextFailed);
        s.readAll();
        s.close();
        EXPECT_EQ(s.stream.opens(), contextFailed ? 0u : 1u);
        EXPECT_EQ(s.stream.closes(), contextFailed ? 0u : 1u);
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
        EXPECT_EQ(s.heap.badFrees(), 0u);
    }
}

// CloseSheet frees the row heights not yet delivered, the fonts, the styles and the
// context, and leaves every text with the host.
TEST(CloseSheet, FreesEveryBlockAndNoText) {
    const Bytes file = WksWriter()
                           .version(4)
                           .font(0, "Arial", 0x22, 20)
                           .formatStyle(2, 2, 0)
                           .rowHeight(3, 480)
                           .rowHeight(4, 500)
                           .rowHeight(5, 520)
                           .number(0, 0, 0, 5.0)
                           .text(1, 0, 0, "x")
                           .endOfFile()
                           .build();
    SheetSession s(file);
    ASSERT_TRUE(s.open());
    const auto some = s.readAll(3); // the sheet description and two of the three rows
    ASSERT_EQ(some.size(), 3u);
    const char* am = s.sheet->amText;
    EXPECT_TRUE(s.texts.gave(am));
    EXPECT_EQ(s.api.CloseSheet(s.sheet), 0);
    s.sheet = nullptr;
    s.close();
    EXPECT_EQ(s.stream.closes(), 1u);
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
    EXPECT_EQ(s.heap.badFrees(), 0u);
    EXPECT_EQ(s.texts.badCalls(), 0u);
    EXPECT_EQ(CloseSheet(nullptr), -1);
}

TEST(CloseSheet, TheInstanceOpensAgainAndReadsTheSameSheet) {
    const Bytes file =
        WksWriter().version(4).rowHeight(2, 300).number(0, 0, 0, 1.5).text(1, 1, 0, "b").build();
    SheetSession s(file);
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(s.open());
        std::string seen;
        for (const Delivered& d : s.readAll())
            seen += std::to_string(d.element.kind) + d.text + ";";
        runs.push_back(seen);
        EXPECT_EQ(s.api.CloseSheet(s.sheet), 0);
        s.sheet = nullptr;
        EXPECT_EQ(s.heap.liveBlocks(), 1u); // the instance
        EXPECT_EQ(s.stream.opens(), static_cast<uint32_t>(run + 1));
        EXPECT_EQ(s.stream.closes(), static_cast<uint32_t>(run + 1));
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0].find("b;"), std::string::npos);
}
