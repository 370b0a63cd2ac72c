// Under AddressSanitizer the bytes of the record buffer beyond the current record are
// poisoned while a handler runs. A handler that reads even one byte past its record's body
// must die there, though the byte lies inside the buffer and holds the next record.
#include <gtest/gtest.h>

#include "records/record_poison.h"
#include "records/record_reader.h"
#include "sheet/sheet_context.h"
#include "sheet_session.h"
#include "wks_writer.h"

namespace {

using namespace wkstest;

#if defined(WKS_POISON_RECORDS)

// A handler that trusts a length of its own instead of the record's.
uint32_t BrokenHandlerSum(const WksSheet* sheet, uint32_t bytesPastBody) {
    const volatile uint8_t* p = sheet->recordPtr;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 4 + sheet->recordLength + bytesPastBody; ++i) sum += p[i];
    return sum;
}

// A sheet whose first cell is current, with more records behind it in the buffer.
struct OpenAtFirstCell : SheetSession {
    OpenAtFirstCell()
        : SheetSession(WksWriter()
                           .version(4)
                           .number(0, 0, 0, 1.5)
                           .number(1, 0, 0, 2.5)
                           .text(2, 0, 0, "behind")
                           .endOfFile()
                           .build()) {}
};

TEST(RecordPoisonDeathTest, AReadPastTheBodyInsideTheBufferIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (uint32_t past : {1u, 2u, 7u, 8u, 9u, 40u}) {
        SCOPED_TRACE(past);
        EXPECT_DEATH(
            {
                OpenAtFirstCell s;
                if (!s.open() || wks::NextRecord(s.sheet) != wks::RecordRead::Current) std::abort();
                BrokenHandlerSum(s.sheet, past);
            },
            "use-after-poison");
    }
}

TEST(RecordPoisonDeathTest, TheRecordItselfAndTheBytesBeforeItStayReadable) {
    OpenAtFirstCell s;
    ASSERT_TRUE(s.open());
    for (int record = 0; record < 3; ++record) {
        ASSERT_EQ(wks::NextRecord(s.sheet), wks::RecordRead::Current);
        BrokenHandlerSum(s.sheet, 0);
        // The records already consumed lie before recordPtr and may still be read.
        const volatile uint8_t* first = s.sheet->buffer;
        EXPECT_EQ(first[0], 0u);
        wks::ConsumeRecord(s.sheet);
    }
}

#else

TEST(RecordPoisonDeathTest, OnlyUnderAddressSanitizer) { GTEST_SKIP() << "not an ASan build"; }

#endif

} // namespace
