// The record reader on a cursor of its own: whole records from one buffer, the edges of
// that buffer, the counts asked of the stream, and an end of the data that stays the end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "records/record_limits.h"
#include "records/record_poison.h"
#include "records/record_reader.h"
#include "test_host.h"
#include "wks_writer.h"

using namespace wkstest;
using wks::ConsumeRecord;
using wks::kRecordBufferSize;
using wks::NextRecord;

namespace {

using Bytes = std::vector<uint8_t>;

// A record whose body is numbered bytes, so a moved or damaged body shows.
Bytes NumberedRecord(uint32_t type, uint32_t bodyLength, uint8_t seed) {
    Bytes body(bodyLength);
    for (uint32_t i = 0; i < bodyLength; ++i) body[i] = static_cast<uint8_t>(seed + i * 7);
    return WksWriter(false).record(type, body).build();
}

struct Reader {
    explicit Reader(Bytes data) : file(data), stream(std::move(data)) {
        context = std::make_unique<wks::RecordCursor>();
        std::memset(context.get(), 0, sizeof(*context));
        context->stream = stream.stream();
        wks::ResetRecordCursor(context.get());
    }
    ~Reader() { wks::UnpoisonRecordBuffer(context.get()); }

    // NextRecord, with the invariants every caller relies on checked after a record: 0 for a
    // record, 1 at the end.
    int32_t next() {
        const int32_t result = NextRecord(context.get()) == wks::RecordRead::Current ? 0 : 1;
        const wks::RecordCursor& c = *context;
        if (result == 0) {
            EXPECT_GE(c.recordPtr, c.buffer);
            EXPECT_LE(c.recordPtr + c.bufferedBytes, c.buffer + kRecordBufferSize);
            EXPECT_GE(static_cast<uint32_t>(c.bufferedBytes), c.recordLength + 4);
        } else {
            EXPECT_EQ(c.recordType, 1u);
            EXPECT_EQ(c.recordLength, 0u);
            EXPECT_EQ(c.bufferedBytes, 0);
            EXPECT_EQ(c.recordPtr, c.buffer);
        }
        return result;
    }
    // The current record, header included, as the buffer holds it.
    Bytes current() const {
        return Bytes(context->recordPtr, context->recordPtr + 4 + context->recordLength);
    }
    // Reads every record to the end, checking each against the file's bytes.
    size_t readAllMatching() {
        size_t offset = 0, records = 0;
        while (next() == 0) {
            const Bytes record = current();
            EXPECT_LE(offset + record.size(), file.size());
            if (offset + record.size() > file.size()) break;
            EXPECT_TRUE(std::equal(record.begin(), record.end(), file.begin() + offset))
                << "record " << records << " at " << offset;
            offset += record.size();
            ++records;
            ConsumeRecord(context.get());
        }
        return records;
    }
    // After the end every call reports it again and reads nothing.
    void expectEndIsFinal() {
        const uint32_t reads = stream.reads();
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(stream.reads(), reads);
    }

    Bytes file;
    MemoryStream stream;
    std::unique_ptr<wks::RecordCursor> context;
};

} // namespace

TEST(RecordReader, AnEmptyStreamEndsAtOnce) {
    Reader r({});
    EXPECT_EQ(r.next(), 1);
    EXPECT_EQ(r.stream.readCounts(), std::vector<uint32_t>{kRecordBufferSize});
    r.expectEndIsFinal();
}

TEST(RecordReader, ARecordIsReturnedAgainUntilConsumed) {
    Reader r(NumberedRecord(0x5456, 10, 1) + NumberedRecord(0, 0, 0) + NumberedRecord(14, 3, 9));
    ASSERT_EQ(r.next(), 0);
    const uint8_t* first = r.context->recordPtr;
    ASSERT_EQ(r.next(), 0);
    EXPECT_EQ(r.context->recordPtr, first);
    EXPECT_EQ(r.context->recordType, 0x5456u);
    EXPECT_EQ(r.context->recordLength, 10u);
    EXPECT_EQ(r.stream.reads(), 1u);
    ConsumeRecord(r.context.get());
    ASSERT_EQ(r.next(), 0); // a body of 0 bytes is a record of its header alone
    EXPECT_EQ(r.context->recordType, 0u);
    EXPECT_EQ(r.context->recordLength, 0u);
    EXPECT_EQ(r.context->recordPtr, first + 14);
    ConsumeRecord(r.context.get());
    ASSERT_EQ(r.next(), 0);
    EXPECT_EQ(r.context->recordType, 14u);
    ConsumeRecord(r.context.get());
    EXPECT_EQ(r.next(), 1);
    r.expectEndIsFinal();
}

// Records that run past the buffered data are moved to the front and completed by one
// read of exactly the free room; their bytes arrive unchanged.
TEST(RecordReader, RecordsStraddlingARefillArriveUnchanged) {
    struct Case {
        const char* name;
        std::vector<uint32_t> bodies;
        std::vector<uint32_t> readCounts;
    };
    const Case cases[] = {
        // 10004 + 10004 = 20008 bytes, then 472 of the third record are buffered.
        {"body straddles", {10000, 10000, 10000}, {20480, 20008, 20480}},
        // 10004 + 10474 = 20478: only two bytes of the third header are buffered.
        {"header straddles", {10000, 10470, 100}, {20480, 20478, 20480}},
        // The first read ends exactly at a record's end.
        {"boundary on the buffer's end", {10236, 10236, 50}, {20480, 20480, 20480}},
        // A record of exactly the buffer's size, header included, after a small one.
        {"whole buffer after a refill", {4, 20476}, {20480, 8, 20480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file;
        uint8_t seed = 3;
        for (uint32_t body : c.bodies) {
            file = file + NumberedRecord(0x5400 + seed, body, seed);
            ++seed;
        }
        Reader r(file);
        EXPECT_EQ(r.readAllMatching(), c.bodies.size());
        EXPECT_EQ(r.stream.readCounts(), c.readCounts);
        r.expectEndIsFinal();
    }
}

TEST(RecordReader, ARecordFillingTheWholeBufferIsDelivered) {
    Reader r(NumberedRecord(0x5499, kRecordBufferSize - 4, 1));
    ASSERT_EQ(r.next(), 0);
    EXPECT_EQ(r.context->bufferedBytes, static_cast<int32_t>(kRecordBufferSize));
    EXPECT_EQ(r.current(), r.file);
    ConsumeRecord(r.context.get());
    EXPECT_EQ(r.next(), 1);
    EXPECT_EQ(r.stream.readCounts(), (std::vector<uint32_t>{kRecordBufferSize, kRecordBufferSize}));
}

// A record longer than the buffer can never be held whole. Its header gives its length, so
// the reader reads past it and goes on with the records behind it; only the stream ending
// within it ends the data, and an end-of-file record ends it whatever its length.
TEST(RecordReader, RecordsLongerThanTheBufferArePassedOver) {
    const Bytes before = NumberedRecord(0x5456, 10, 1), after = NumberedRecord(14, 20, 2);
    const Bytes over = NumberedRecord(0x5499, kRecordBufferSize - 3, 3);
    const Bytes longest = NumberedRecord(0x5499, 0xFFFF, 4);
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint32_t> pattern; // bytes per Read, cycled; empty: as many as asked
        std::vector<Bytes> records;
    };
    const Case cases[] = {
        {"a byte over", before + over + after, {}, {before, after}},
        {"first in the stream", over + after, {}, {after}},
        {"the longest, twice", before + longest + longest + after, {}, {before, after}},
        {"read in short pieces", before + longest + after, {999, 4096}, {before, after}},
        {"cut within it", before + Bytes(longest.begin(), longest.end() - 1), {}, {before}},
        {"an end-of-file record",
         before + NumberedRecord(1, kRecordBufferSize, 5) + after,
         {},
         {before}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.file);
        r.stream.setReadPattern(c.pattern);
        std::vector<Bytes> records;
        while (r.next() == 0 && records.size() < 10) {
            records.push_back(r.current());
            ConsumeRecord(r.context.get());
        }
        EXPECT_EQ(records, c.records);
        r.expectEndIsFinal();
        for (uint32_t count : r.stream.readCounts()) EXPECT_LE(count, kRecordBufferSize);
    }
}

// Every way the data can end early: the incomplete record is dropped, and the end stays.
TEST(RecordReader, CutAndFailingStreamsEndTheDataForGood) {
    const Bytes two = NumberedRecord(0x5456, 10, 1) + NumberedRecord(14, 12, 2);
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint32_t> pattern; // bytes per Read, cycled; empty: as many as asked
        uint32_t negativeAt;
        size_t recordsBeforeEnd;
    };
    const Case cases[] = {
        {"cut in the first header", Bytes(two.begin(), two.begin() + 3), {}, 0, 0},
        {"cut in the first body", Bytes(two.begin(), two.begin() + 9), {}, 0, 0},
        {"cut in the second header", Bytes(two.begin(), two.begin() + 16), {}, 0, 1},
        {"cut in the second body", Bytes(two.begin(), two.end() - 1), {}, 0, 1},
        {"short reads: header only", two, {4}, 0, 0},
        {"short reads: two bytes of a header", two, {2}, 0, 0},
        {"short read in the second record", two, {17, 3, 2}, 0, 1},
        {"negative first read", two, {}, 1, 0},
        {"negative read completing a body", two, {6}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.file);
        r.stream.setReadPattern(c.pattern);
        r.stream.negativeReadAt(c.negativeAt);
        EXPECT_EQ(r.readAllMatching(), c.recordsBeforeEnd);
        r.expectEndIsFinal();
    }
}

TEST(RecordReader, ShortReadsThatStillCompleteEachRecordLoseNothing) {
    // Each record takes one read for its header and one for its body.
    const Bytes file =
        NumberedRecord(1, 10, 1) + NumberedRecord(2, 30, 2) + NumberedRecord(3, 0, 3);
    Reader r(file);
    r.stream.setReadPattern({4, 10, 4, 30, 4});
    EXPECT_EQ(r.readAllMatching(), 3u);
    EXPECT_EQ(r.stream.readCounts(),
              (std::vector<uint32_t>{20480, 20476, 20480, 20476, 20480, 20480}));
}

namespace {

// A stream that claims to have stored more than it was asked for.
struct BoastingStream {
    WksInputStream base{};
    static int32_t WKS_CALL Read(WksInputStream*, void* dest, uint32_t count) {
        std::memset(dest, 0, count);
        return static_cast<int32_t>(count) + 1;
    }
};

} // namespace

TEST(RecordReader, AReadClaimingMoreThanAskedCountsAsNothing) {
    BoastingStream boasting;
    boasting.base.Read = &BoastingStream::Read;
    auto context = std::make_unique<wks::RecordCursor>();
    std::memset(context.get(), 0, sizeof(*context));
    context->stream = &boasting.base;
    wks::ResetRecordCursor(context.get());
    EXPECT_EQ(NextRecord(context.get()), wks::RecordRead::EndOfData);
    EXPECT_EQ(context->bufferedBytes, 0);
    wks::UnpoisonRecordBuffer(context.get());
}
