// A host for tests that misbehaves on purpose: a heap that records every block and can
// fail the k-th allocation, a memory stream that can deliver short reads, fail Open or
// return a negative count, and a text allocator that records its calls and can fail the
// k-th. The unit tests, the sweeps and the fuzzers all drive the module through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_frame.h"
#include "wksreader.h"

namespace wkstest {

class TestHeap {
  public:
    TestHeap();
    ~TestHeap();
    TestHeap(const TestHeap&) = delete;
    TestHeap& operator=(const TestHeap&) = delete;

    WksHostServices* services() { return frame_.services(); }

    // Fail the k-th call (1-based) of Allocate and AllocateZeroed together; 0 never.
    void failAllocationAt(uint32_t k) { failAt_ = k; }
    uint32_t allocationCalls() const { return calls_; }
    size_t liveBlocks() const { return live_.size(); }
    size_t liveBytes() const;
    size_t peakBytes() const { return peakBytes_; }
    // Frees of pointers the heap never gave out (texts, stack memory, double frees).
    uint32_t badFrees() const { return badFrees_; }
    uint32_t frees() const { return frees_; }
    // The sizes asked for, in call order (0 for a failed call is not recorded).
    const std::vector<uint32_t>& sizes() const { return sizes_; }
    bool owns(const void* block) const { return live_.count(const_cast<void*>(block)) != 0; }

    // The frame's calls.
    void* allocate(size_t size, bool zero);
    void release(void* block);

  private:
    wkshost::HeapFrame<TestHeap> frame_{this};
    std::map<void*, size_t> live_;
    std::vector<uint32_t> sizes_;
    uint32_t failAt_ = 0;
    uint32_t calls_ = 0;
    uint32_t badFrees_ = 0;
    uint32_t frees_ = 0;
    size_t bytes_ = 0;
    size_t peakBytes_ = 0;
};

class MemoryStream {
  public:
    explicit MemoryStream(std::vector<uint8_t> data = {});

    WksInputStream* stream() { return frame_.stream(); }
    void setData(std::vector<uint8_t> data) { data_ = std::move(data); }

    // At most this many bytes per Read (0: as many as asked).
    void setMaxRead(uint32_t bytes) { maxRead_ = bytes; }
    // Read sizes taken in turn from this list (cycled), overriding setMaxRead.
    void setReadPattern(std::vector<uint32_t> pattern) { pattern_ = std::move(pattern); }
    void failOpen(bool fail) { failOpen_ = fail; }
    // The k-th Read (1-based) returns -1.
    void negativeReadAt(uint32_t k) { negativeAt_ = k; }

    uint32_t opens() const { return opens_; }
    uint32_t closes() const { return closes_; }
    uint32_t reads() const { return static_cast<uint32_t>(readCounts_.size()); }
    // The count asked for by each Read, in order.
    const std::vector<uint32_t>& readCounts() const { return readCounts_; }
    size_t position() const { return position_; }

    // The frame's calls.
    int32_t open();
    int32_t read(void* dest, uint32_t count);
    int32_t close();

  private:
    wkshost::StreamFrame<MemoryStream> frame_{this};
    std::vector<uint8_t> data_;
    size_t position_ = 0;
    uint32_t maxRead_ = 0;
    std::vector<uint32_t> pattern_;
    bool failOpen_ = false;
    uint32_t negativeAt_ = 0;
    uint32_t opens_ = 0;
    uint32_t closes_ = 0;
    std::vector<uint32_t> readCounts_;
};

class TextRecorder {
  public:
    TextRecorder();
    ~TextRecorder();
    TextRecorder(const TextRecorder&) = delete;
    TextRecorder& operator=(const TextRecorder&) = delete;

    WksTextAllocFn function() const { return &Allocate; }
    WksHostWord user() const { return user_; }

    // Fail the k-th call (1-based); 0 never.
    void failAt(uint32_t k) { failAt_ = k; }
    uint32_t calls() const { return static_cast<uint32_t>(sizes_.size()); }
    const std::vector<uint32_t>& sizes() const { return sizes_; }
    // Whether block is one of the buffers handed out.
    bool gave(const void* block) const;
    // Protocol errors seen: a call with flags or reserved not 0.
    uint32_t badCalls() const { return badCalls_; }

  private:
    static void* WKS_CALL Allocate(WksHostWord user, uint32_t flags, uint32_t size,
                                   uint32_t reserved);

    WksHostWord user_;
    uint32_t failAt_ = 0;
    uint32_t badCalls_ = 0;
    std::vector<uint32_t> sizes_;
    std::vector<std::unique_ptr<char[]>> buffers_;
};

} // namespace wkstest
