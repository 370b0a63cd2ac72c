// The export's table, the instance and info records, and the small entry points.
#include <gtest/gtest.h>

#include <cstring>

#include "elements/read_element.h"
#include "host_frame.h"
#include "interface/open_sheet.h"
#include "interface/reader_interface.h"
#include "sheet_session.h"
#include "test_host.h"
#include "wks_writer.h"

using namespace wkstest;

namespace {

WksReaderInterface FilledTable() {
    WksReaderInterface table;
    std::memset(&table, 0xCC, sizeof(table));
    tprGetSSReaderInterface(&table);
    return table;
}

bool AllBytes(const void* data, size_t size, uint8_t value) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

} // namespace

TEST(ReaderInterface, FillsEverySlotWithItsEntryPointAndTheTwoNulls) {
    const WksReaderInterface table = FilledTable();
    EXPECT_EQ(table.CreateInstance, &CreateInstance);
    EXPECT_EQ(table.DestroyInstance, &DestroyInstance);
    EXPECT_EQ(table.EmptyQuery, &EmptyQuery);
    EXPECT_EQ(table.slot3, nullptr);
    EXPECT_EQ(table.InitReaderInfo, &InitReaderInfo);
    EXPECT_EQ(table.slot5, nullptr);
    EXPECT_EQ(table.OpenSheet, &OpenSheet);
    EXPECT_EQ(table.ReadElement, &ReadElement);
    EXPECT_EQ(table.CloseSheet, &CloseSheet);
    // A second call gives the same table: the export keeps no state.
    const WksReaderInterface again = FilledTable();
    EXPECT_EQ(std::memcmp(&table, &again, sizeof(table)), 0);
}

TEST(ReaderInterface, CreateInstanceStoresItsArgumentsWithFiveAndSixReversed) {
    TestHeap heap;
    MemoryStream stream;
    // The stored words are the host's, as wide as a pointer: where that is 64 bits, each has
    // a high half of its own, so a word cut or swapped for another shows.
    const auto word = [](uint64_t value) { return static_cast<WksHostWord>(value & UINTPTR_MAX); };
    const WksHostWord one = word(0xA1A1A1A111111111), five = word(0xA5A5A5A555555555),
                      six = word(0xA6A6A6A666666666);
    WksReaderInstance* instance =
        CreateInstance(one, 0x22222222, stream.stream(), heap.services(), five, six);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(heap.sizes(), std::vector<uint32_t>{sizeof(WksReaderInstance)});
    EXPECT_EQ(instance->argument1, one);
    EXPECT_EQ(instance->stream, stream.stream());
    EXPECT_EQ(instance->host, heap.services());
    EXPECT_EQ(instance->argument5, five);
    EXPECT_EQ(instance->argument6, six);
    // Argument 2 is stored nowhere, and the info copy stays zero until InitReaderInfo.
    EXPECT_TRUE(AllBytes(&instance->info, sizeof(instance->info), 0));
    EXPECT_EQ(stream.opens() + stream.reads() + stream.closes(), 0u);
    DestroyInstance(instance);
    EXPECT_EQ(heap.liveBlocks(), 0u);
}

TEST(ReaderInterface, CreateInstanceReturnsNullWhenTheHeapFails) {
    TestHeap heap;
    MemoryStream stream;
    heap.failAllocationAt(1);
    EXPECT_EQ(CreateInstance(1, 2, stream.stream(), heap.services(), 5, 6), nullptr);
    EXPECT_EQ(heap.liveBlocks(), 0u);
}

TEST(ReaderInterface, EmptyQueryWritesZero) {
    uint32_t out = 0xFFFFFFFF;
    EXPECT_EQ(EmptyQuery(0x1234, &out), 0);
    EXPECT_EQ(out, 0u);
}

class ReaderInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        instance = CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
        ASSERT_NE(instance, nullptr);
        std::memset(&info, 0xAB, sizeof(info));
    }
    void TearDown() override {
        if (instance != nullptr) DestroyInstance(instance);
        EXPECT_EQ(heap.liveBlocks(), 0u);
        EXPECT_EQ(heap.badFrees(), 0u);
    }

    TestHeap heap;
    MemoryStream stream;
    WksReaderInstance* instance = nullptr;
    WksReaderInfo info;
};

TEST_F(ReaderInfoTest, AllocatesTheBlockAndCopiesTheInfoIntoTheInstance) {
    ASSERT_EQ(InitReaderInfo(instance, &info, nullptr), 1);
    EXPECT_EQ(info.initialised, 1u);
    EXPECT_TRUE(AllBytes(info.hostBytes, sizeof(info.hostBytes), 0xAB));
    ASSERT_NE(info.block, nullptr);
    EXPECT_TRUE(heap.owns(info.block));
    EXPECT_EQ(heap.sizes().back(), 540u);
    EXPECT_EQ(info.block->capabilities, 0x4000u);
    EXPECT_TRUE(AllBytes(info.block->reserved0, sizeof(info.block->reserved0), 0));
    EXPECT_TRUE(AllBytes(info.block->reserved524, sizeof(info.block->reserved524), 0));
    EXPECT_EQ(std::memcmp(&instance->info, &info, sizeof(info)), 0);

    // DestroyInstance frees the block and the instance, and leaves the stream alone.
    const uint32_t freesBefore = heap.frees();
    DestroyInstance(instance);
    instance = nullptr;
    EXPECT_EQ(heap.frees() - freesBefore, 2u);
    EXPECT_EQ(stream.closes(), 0u);
}

TEST_F(ReaderInfoTest, ANonNullThirdArgumentReturnsOneAndWritesNothing) {
    int marker = 0;
    WksReaderInstance before;
    std::memcpy(&before, instance, sizeof(before));
    EXPECT_EQ(InitReaderInfo(instance, &info, &marker), 1);
    EXPECT_EQ(InitReaderInfo(nullptr, &info, &marker), 1);
    EXPECT_TRUE(AllBytes(&info, sizeof(info), 0xAB));
    EXPECT_EQ(std::memcmp(&before, instance, sizeof(before)), 0);
    EXPECT_EQ(heap.allocationCalls(), 1u); // the instance only
}

TEST_F(ReaderInfoTest, ANullInstanceReturnsZeroAndWritesNothing) {
    EXPECT_EQ(InitReaderInfo(nullptr, &info, nullptr), 0);
    EXPECT_TRUE(AllBytes(&info, sizeof(info), 0xAB));
}

TEST_F(ReaderInfoTest, AFailedBlockKeepsTheMarkAndMakesNoCopy) {
    heap.failAllocationAt(heap.allocationCalls() + 1);
    EXPECT_EQ(InitReaderInfo(instance, &info, nullptr), 0);
    // The mark is written before the allocation is tried; the copy only after it worked.
    EXPECT_EQ(info.initialised, 1u);
    EXPECT_EQ(info.block, nullptr);
    EXPECT_TRUE(AllBytes(&instance->info, sizeof(instance->info), 0));
}

TEST_F(ReaderInfoTest, ASecondCallReusesTheInstancesBlockSoNoneIsLost) {
    ASSERT_EQ(InitReaderInfo(instance, &info, nullptr), 1);
    WksReaderInfoBlock* first = info.block;
    first->reserved0[0] = 0x77; // the host wrote into it meanwhile
    WksReaderInfo again;
    std::memset(&again, 0xCD, sizeof(again));
    ASSERT_EQ(InitReaderInfo(instance, &again, nullptr), 1);
    EXPECT_EQ(again.block, first);
    EXPECT_EQ(heap.allocationCalls(), 2u); // the instance and one block
    EXPECT_EQ(again.block->capabilities, 0x4000u);
    EXPECT_TRUE(AllBytes(again.block->reserved0, sizeof(again.block->reserved0), 0));
    EXPECT_EQ(std::memcmp(&instance->info, &again, sizeof(again)), 0);
    // TearDown's DestroyInstance must leave no block behind.
}

TEST(DestroyInstance, WithoutReaderInfoFreesOnlyTheInstance) {
    TestHeap heap;
    MemoryStream stream;
    WksReaderInstance* instance = CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
    ASSERT_NE(instance, nullptr);
    DestroyInstance(instance);
    EXPECT_EQ(heap.frees(), 1u);
    EXPECT_EQ(heap.badFrees(), 0u);
    EXPECT_EQ(heap.liveBlocks(), 0u);
    EXPECT_EQ(stream.closes(), 0u);
}

TEST(DestroyInstance, IgnoresANullInstanceAndOneWithoutHostServices) {
    DestroyInstance(nullptr);
    TestHeap heap;
    MemoryStream stream;
    WksReaderInstance* instance = CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
    ASSERT_NE(instance, nullptr);
    instance->host = nullptr;
    DestroyInstance(instance);
    EXPECT_EQ(heap.frees(), 0u);
    EXPECT_EQ(heap.liveBlocks(), 1u);
    instance->host = heap.services();
    DestroyInstance(instance);
    EXPECT_EQ(heap.liveBlocks(), 0u);
}

// Every heap call gets the heap word's address: the test host finds itself from that address
// and leaves a page-zero marker in the word, so a module that used the word's value would
// fault here. The word is never written either.
TEST(HostServices, EveryHeapCallGetsTheHeapWordsAddressAndTheWordStaysAsTheHostLeftIt) {
    SheetSession s(WksWriter()
                       .version(4)
                       .rowHeight(2, 300)
                       .font(0, "Arial", 0x22, 10)
                       .formatStyle(0, 2, 0)
                       .number(0, 0, 0, 1.5)
                       .build());
    void* const marker = s.heap.services()->heap;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(marker), wkshost::kHeapWordMarker);
    ASSERT_TRUE(s.open());
    WksReaderInfo info{};
    EXPECT_EQ(s.api.InitReaderInfo(s.instance, &info, nullptr), 1);
    EXPECT_FALSE(s.readAll().empty());
    s.close();
    EXPECT_GE(s.heap.allocationCalls(), 5u); // instance, info block, context, row, font, style
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
    EXPECT_EQ(s.heap.badFrees(), 0u);
    EXPECT_EQ(s.heap.services()->heap, marker);
}
