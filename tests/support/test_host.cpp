/*
 * Implements the services the module calls back into: memory, input bytes and text buffers. Calls
 * are counted before a planned failure is checked, so the k-th can be made to fail and still shows
 * in the tally. Heap and stream calls act on their own object, while a text request carries only a
 * number and finds its recorder through a locked global map.
 */
#include "test_host.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace wkstest {

// ---- heap ----

TestHeap::TestHeap() = default;

TestHeap::~TestHeap() {
    for (auto& [block, size] : live_) std::free(block);
}

size_t TestHeap::liveBytes() const { return bytes_; }

void* TestHeap::allocate(size_t size, bool zero) {
    ++calls_;
    if (failAt_ != 0 && calls_ == failAt_) return nullptr;
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte but is recorded as 0.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    // Fresh blocks are filled with a pattern, so code that relies on zero memory it did
    // not ask for shows up.
    std::memset(block, zero ? 0 : 0xA5, size);
    live_[block] = size;
    sizes_.push_back(static_cast<uint32_t>(size));
    bytes_ += size;
    if (bytes_ > peakBytes_) peakBytes_ = bytes_;
    return block;
}

void TestHeap::release(void* block) {
    ++frees_;
    auto it = live_.find(block);
    // A released block is erased from live_, so an immediate second free is counted here and does
    // not reach std::free.
    if (it == live_.end()) {
        ++badFrees_;
        return;
    }
    bytes_ -= it->second;
    std::memset(block, 0xDD, it->second);
    std::free(block);
    live_.erase(it);
}

// ---- stream ----

MemoryStream::MemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}

int32_t MemoryStream::open() {
    ++opens_;
    position_ = 0;
    return failOpen_ ? 0 : 1;
}

int32_t MemoryStream::read(void* dest, uint32_t count) {
    readCounts_.push_back(count);
    if (negativeAt_ != 0 && readCounts_.size() == negativeAt_) return -1;
    size_t n = count;
    if (!pattern_.empty()) {
        // This call is already in readCounts_, hence the minus 1: with the pattern {3, 1}, reads
        // 1, 2 and 3 are capped at 3, 1 and 3 bytes.
        const uint32_t limit = pattern_[(readCounts_.size() - 1) % pattern_.size()];
        if (n > limit) n = limit;
    } else if (maxRead_ != 0 && n > maxRead_) {
        n = maxRead_;
    }
    const size_t left = data_.size() - position_;
    if (n > left) n = left;
    if (n != 0) std::memcpy(dest, data_.data() + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
}

int32_t MemoryStream::close() {
    ++closes_;
    return 0;
}

// ---- text allocator ----

namespace {
// The allocator's user word is a 32-bit number, not a pointer: recorders register here.
std::mutex g_recordersLock;
std::map<WksHostWord, TextRecorder*> g_recorders;
// Its high half set where the word is wider than 32 bits: a module that cut the word would
// find no recorder.
WksHostWord g_nextUser = static_cast<WksHostWord>(0x7E57000000001000ull & UINTPTR_MAX);
} // namespace

TextRecorder::TextRecorder() {
    std::lock_guard<std::mutex> lock(g_recordersLock);
    user_ = g_nextUser++;
    g_recorders[user_] = this;
}

TextRecorder::~TextRecorder() {
    std::lock_guard<std::mutex> lock(g_recordersLock);
    g_recorders.erase(user_);
}

bool TextRecorder::gave(const void* block) const {
    for (const auto& buffer : buffers_) {
        if (buffer.get() == block) return true;
    }
    return false;
}

void* WKS_CALL TextRecorder::Allocate(WksHostWord user, uint32_t flags, uint32_t size,
                                      uint32_t reserved) {
    TextRecorder* self = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_recordersLock);
        auto it = g_recorders.find(user);
        if (it != g_recorders.end()) self = it->second;
    }
    // A word with no registered recorder gets null, and no recorder counts the call.
    if (self == nullptr) return nullptr;
    if (flags != 0 || reserved != 0) ++self->badCalls_;
    self->sizes_.push_back(size);
    if (self->failAt_ != 0 && self->sizes_.size() == self->failAt_) return nullptr;
    // The recorder owns each buffer until it is destroyed, so pointers handed out stay valid that
    // long; growth of the vector moves the owners, not the memory.
    self->buffers_.emplace_back(new char[size == 0 ? 1 : size]);
    std::memset(self->buffers_.back().get(), 0x5A, size == 0 ? 1 : size);
    return self->buffers_.back().get();
}

} // namespace wkstest
