// Every handler against the shortest body the record table gives for its type: one byte
// less is consumed and ignored, and nothing past it is ever read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "elements/record_handlers.h"
#include "record_bench.h"
#include "records/record_table.h"

using namespace wkstest;

namespace {

std::string TypeName(const wks::RecordType& kind) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%04X ", kind.type);
    return hex + std::string(kind.name);
}

// The bytes of a list entry after its link, which differs between sheets.
template <typename Entry> Bytes EntryBytes(const Entry* entry) {
    if (entry == nullptr) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(entry);
    return Bytes(bytes + sizeof(void*), bytes + sizeof(Entry));
}

// What a settings handler left, comparable between two sheets.
struct SettingsOutcome {
    wks::SettingsVerdict status;
    Bytes scalars; // every value field of the sheet the handlers write
    Bytes rowHead, fontHead, styleHead;

    SettingsOutcome(wks::SettingsVerdict result, const WksSheet* s) : status(result) {
        const SettingsSnapshot snapshot(s);
        const auto* begin = reinterpret_cast<const uint8_t*>(&snapshot);
        scalars.assign(begin, begin + offsetof(SettingsSnapshot, rowHeights));
        rowHead = EntryBytes(s->rowHeights);
        fontHead = EntryBytes(s->fonts);
        styleHead = EntryBytes(s->styles);
    }
    bool operator==(const SettingsOutcome&) const = default;
};

} // namespace

// The header scan calls the settings handler of every type it handles and the cell loop the
// cell handler of every type it has, so a row without the handler its action names would
// call through null.
TEST(RecordBodies, EveryRowHasTheHandlersItsPhasesCall) {
    for (size_t i = 0; i < wks::kRecordTypeCount; ++i) {
        const wks::RecordHandlers& handlers = wks::kRecordHandlers[i];
        SCOPED_TRACE(TypeName(wks::kRecordTypes[i]));
        EXPECT_EQ(handlers.scan == wks::ScanAction::Handle, handlers.settings != nullptr);
        if (handlers.scan == wks::ScanAction::Stop) {
            EXPECT_NE(handlers.cell, nullptr);
        }
        EXPECT_EQ(wks::FindRecordHandlers(handlers.type), &handlers);
    }
}

TEST(RecordBodies, ShortSettingsRecordsReachTheirHandlerAndChangeNothing) {
    for (size_t i = 0; i < wks::kRecordTypeCount; ++i) {
        const wks::RecordType& kind = wks::kRecordTypes[i];
        const wks::RecordHandlers& handlers = wks::kRecordHandlers[i];
        if (handlers.settings == nullptr) continue;
        ASSERT_GT(kind.minBody, 0u) << TypeName(kind);
        for (uint32_t length : {0u, kind.minBody - 1}) {
            for (uint8_t fill : {0x00, 0xFF}) {
                SCOPED_TRACE(TypeName(kind) + ", body " + std::to_string(length) + " of " +
                             std::to_string(fill));
                CheckedSheetSession s(BareFile());
                ASSERT_TRUE(s.open());
                const SettingsSnapshot before(s.sheet);
                const uint32_t allocations = s.heap.allocationCalls();
                LoadRecord(s.sheet, kind.type, Bytes(length, fill));
                // A version record too short to hold a version never refuses the file.
                EXPECT_EQ(handlers.settings(s.sheet), wks::SettingsVerdict::GoOn);
                EXPECT_EQ(s.sheet->bufferedBytes, 0) << "the record is consumed";
                EXPECT_TRUE(SettingsSnapshot(s.sheet) == before);
                EXPECT_EQ(s.heap.allocationCalls(), allocations) << "no entry is made";
                s.close();
                EXPECT_EQ(s.heap.liveBlocks(), 0u);
            }
        }
    }
}

// The same through the stream: the sheet a file describes is that of the file without them.
TEST(RecordBodies, ShortSettingsRecordsInTheStreamChangeNothing) {
    const auto plain = ReadWhole(WksWriter().version(4).blank(0, 0, 0).build());
    ASSERT_EQ(plain.size(), 2u);
    for (size_t i = 0; i < wks::kRecordTypeCount; ++i) {
        const wks::RecordType& kind = wks::kRecordTypes[i];
        const wks::RecordHandlers& handlers = wks::kRecordHandlers[i];
        if (handlers.settings == nullptr) continue;
        SCOPED_TRACE(TypeName(kind));
        const auto elements = ReadWhole(WksWriter()
                                            .version(4)
                                            .record(kind.type, Bytes(kind.minBody - 1, 0x00))
                                            .record(kind.type, Bytes(kind.minBody - 1, 0xFF))
                                            .blank(0, 0, 0)
                                            .build());
        ASSERT_EQ(elements.size(), 2u) << "no column or row element";
        EXPECT_EQ(std::memcmp(&elements[0].element, &plain[0].element, sizeof(WksSheetInfo)), 0);
        EXPECT_EQ(std::memcmp(&elements[1].element, &plain[1].element, sizeof(WksCell)), 0)
            << "no style or font reached the cell";
    }
}

// A handler that read a field past the table's body would see it change when the record
// grows; the smallest body the table allows must already hold everything it reads.
TEST(RecordBodies, NoHandlerReadsPastTheBodyTheTableGives) {
    const Bytes tail(16, 0xAB);
    for (size_t i = 0; i < wks::kRecordTypeCount; ++i) {
        const wks::RecordType& kind = wks::kRecordTypes[i];
        const wks::RecordHandlers& handlers = wks::kRecordHandlers[i];
        if (handlers.settings == nullptr && handlers.cell == nullptr) continue;
        SCOPED_TRACE(TypeName(kind));
        const Bytes shortest(kind.minBody, 0x00);
        if (handlers.settings != nullptr) {
            CheckedSheetSession exact(BareFile()), longer(BareFile());
            ASSERT_TRUE(exact.open());
            ASSERT_TRUE(longer.open());
            LoadRecord(exact.sheet, kind.type, shortest);
            LoadRecord(longer.sheet, kind.type, shortest + tail);
            const SettingsOutcome a(handlers.settings(exact.sheet), exact.sheet);
            const SettingsOutcome b(handlers.settings(longer.sheet), longer.sheet);
            EXPECT_TRUE(a == b);
        } else {
            CheckedSheetSession exact(BareFile()), longer(BareFile());
            ASSERT_TRUE(exact.open());
            ASSERT_TRUE(longer.open());
            WksOutputElement ea, eb;
            std::memset(&ea, 0x5A, sizeof(ea));
            std::memset(&eb, 0x5A, sizeof(eb));
            LoadRecord(exact.sheet, kind.type, shortest);
            LoadRecord(longer.sheet, kind.type, shortest + tail);
            const wks::CellOutcome ra = handlers.cell(exact.sheet, &ea);
            const wks::CellOutcome rb = handlers.cell(longer.sheet, &eb);
            EXPECT_EQ(ra, wks::CellOutcome::Element) << "the shortest body is a cell";
            EXPECT_EQ(ra, rb);
            const std::string ta = ea.cell.text ? ea.cell.text : "(none)";
            const std::string tb = eb.cell.text ? eb.cell.text : "(none)";
            EXPECT_EQ(ta, tb);
            ea.cell.text = eb.cell.text = nullptr;
            EXPECT_EQ(std::memcmp(&ea, &eb, sizeof(ea)), 0);
        }
    }
}

// Handlers called directly on a cell record one byte short: nothing is written and the
// record is consumed.
TEST(RecordBodies, ShortCellRecordsLeaveTheElementUntouched) {
    for (size_t i = 0; i < wks::kRecordTypeCount; ++i) {
        const wks::RecordType& kind = wks::kRecordTypes[i];
        const wks::RecordHandlers& handlers = wks::kRecordHandlers[i];
        if (handlers.cell == nullptr) continue;
        SCOPED_TRACE(TypeName(kind));
        CheckedSheetSession s(BareFile());
        ASSERT_TRUE(s.open());
        WksOutputElement element, canary;
        std::memset(&element, 0x5A, sizeof(element));
        canary = element;
        LoadRecord(s.sheet, kind.type, Bytes(kind.minBody - 1, 0x01));
        EXPECT_EQ(handlers.cell(s.sheet, &element), wks::CellOutcome::NoElement);
        EXPECT_EQ(s.sheet->bufferedBytes, 0) << "the record is consumed";
        EXPECT_EQ(std::memcmp(&element, &canary, sizeof(element)), 0);
    }
}

// Through the stream: a short cell record of each kind stops the header scan like any cell,
// yields nothing, and the cell after it comes out.
TEST(RecordBodies, ShortCellRecordsInTheStreamYieldNoElement) {
    for (size_t i = 0; i < wks::kRecordTypeCount; ++i) {
        const wks::RecordType& kind = wks::kRecordTypes[i];
        const wks::RecordHandlers& handlers = wks::kRecordHandlers[i];
        if (handlers.cell == nullptr) continue;
        SCOPED_TRACE(TypeName(kind));
        for (uint32_t length = 0; length < kind.minBody; ++length) {
            Bytes body = WksWriter::head(1, 2, 0);
            body.resize(length, 0x7F);
            const Bytes file =
                WksWriter().version(4).record(kind.type, body).blank(5, 5, 0).endOfFile().build();
            const auto cells = CellsOf(ReadWhole(file));
            ASSERT_EQ(cells.size(), 1u) << "body " << length;
            EXPECT_EQ(cells[0].element.cell.column, 6u);
            EXPECT_EQ(cells[0].element.cell.row, 6u);
        }
    }
}
