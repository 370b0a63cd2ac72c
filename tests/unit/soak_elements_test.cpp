// Ten million elements from a sheet generated as it is read: what the module holds in the
// host heap must be the same at the end as after the first thousand, since nothing is kept
// per cell.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host_frame.h"
#include "module_session.h"
#include "sheet_session.h"
#include "wks_writer.h"

extern "C" void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table);

namespace {

using namespace wkstest;

#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
// Under the sanitizers and under Wine a cell costs several times as much: a shorter soak
// there, the full one in the plain Linux run.
constexpr uint64_t kSoakElements = 1000000;
#else
constexpr uint64_t kSoakElements = 10000000;
#endif
constexpr uint64_t kWarmUpElements = 1000;

// A stream that writes the sheet as it is read: its settings, then cells made from a
// repeating set of records, then the end-of-file record.
class GeneratedSheet {
  public:
    explicit GeneratedSheet(uint64_t cells) : cellsLeft_(cells) {
        WksWriter head;
        head.version(4).rowHeight(3, 300).font(0x10, "Arial", 0x22, 20);
        for (uint32_t i = 0; i < 8; ++i) head.formatStyle(i, 2, 0);
        pending_ = head.build();
    }
    WksInputStream* stream() { return frame_.stream(); }

    // The frame's calls.
    int32_t open() { return 1; }
    int32_t close() { return 0; }
    int32_t read(void* destination, uint32_t count) {
        auto* dest = static_cast<uint8_t*>(destination);
        uint32_t stored = 0;
        while (stored < count) {
            if (at_ == pending_.size()) {
                if (!refill()) break;
            }
            const uint32_t n =
                static_cast<uint32_t>(std::min<size_t>(count - stored, pending_.size() - at_));
            std::memcpy(dest + stored, pending_.data() + at_, n);
            at_ += n;
            stored += n;
        }
        return static_cast<int32_t>(stored);
    }

  private:
    // The next few cells, one of each kind that allocates or not.
    bool refill() {
        at_ = 0;
        if (cellsLeft_ == 0) {
            if (ended_) return false;
            ended_ = true;
            pending_ = WksWriter(false).endOfFile().build();
            return true;
        }
        WksWriter w(false);
        const uint32_t row = static_cast<uint32_t>(row_++ & 0x3FFF);
        const uint32_t style = row & 7;
        uint64_t made = 0;
        auto more = [&] { return made < cellsLeft_; };
        if (more()) w.blank(0, row, style), ++made;
        if (more()) w.number(1, row, style, row * 1.25), ++made;
        if (more()) w.compact(2, row, style, row << 2 | 2u), ++made;
        if (more()) w.text(3, row, style, "soak").continuation(3, row, " text"), ++made;
        if (more()) w.formula(4, row, style, -row / 8.0, 0x5434), ++made;
        cellsLeft_ -= made;
        pending_ = w.build();
        return true;
    }

    wkshost::StreamFrame<GeneratedSheet> frame_{this};
    std::vector<uint8_t> pending_;
    size_t at_ = 0;
    uint64_t cellsLeft_;
    uint64_t row_ = 0;
    bool ended_ = false;
};

// Texts belong to the host, which here reuses one arena: each element's text is dead once
// the next is read, so ten million texts need not be kept.
struct TextArena {
    static constexpr uint32_t kSize = 1 << 16;
    static char bytes[kSize];
    static uint32_t used;
    static void* WKS_CALL Allocate(WksHostWord, uint32_t, uint32_t size, uint32_t) {
        if (size > kSize) return nullptr;
        if (kSize - used < size) used = 0;
        void* block = bytes + used;
        used += size;
        return block;
    }
};
char TextArena::bytes[TextArena::kSize];
uint32_t TextArena::used = 0;

TEST(Soak, HeapInUseStaysFlatOverTenMillionElements) {
    WksReaderInterface api{};
    tprGetSSReaderInterface(&api);
    TestHeap heap;
    GeneratedSheet sheetStream(kSoakElements);
    wkshost::ModuleSession session(api);
    ASSERT_TRUE(session.create(sheetStream.stream(), heap.services()));
    ASSERT_TRUE(session.open(0, &TextArena::Allocate));

    WksOutputElement element;
    uint64_t delivered = 0, cells = 0, texts = 0;
    size_t bytesAfterWarmUp = 0, blocksAfterWarmUp = 0, peakAfterWarmUp = 0;
    session.read(element, [&](const WksOutputElement& e) {
        ++delivered;
        if (e.kind == WKS_ELEMENT_CELL) {
            ++cells;
            texts += e.cell.text != nullptr;
        }
        if (delivered == kWarmUpElements) {
            bytesAfterWarmUp = heap.liveBytes();
            blocksAfterWarmUp = heap.liveBlocks();
            peakAfterWarmUp = heap.peakBytes();
        }
    });
    EXPECT_EQ(cells, kSoakElements);
    EXPECT_GT(texts, kSoakElements / 2);
    EXPECT_EQ(heap.liveBytes(), bytesAfterWarmUp);
    EXPECT_EQ(heap.liveBlocks(), blocksAfterWarmUp);
    EXPECT_EQ(heap.peakBytes(), peakAfterWarmUp) << "the heap grew after the first elements";
    EXPECT_EQ(session.close(), 0);
    session.destroy();
    EXPECT_EQ(heap.liveBlocks(), 0u);
}

} // namespace
