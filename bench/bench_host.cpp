/*
 * Lends the module its memory and its input. The arena moves a pointer through chunks and starts
 * again at the first one after a reset, so later texts overwrite those from before it. The heap
 * finds a block's size ahead of the block, which lets release lower the counters from the pointer
 * alone. Both streams return the number of bytes they stored, which is short at the end of the
 * data.
 */
#include "bench_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace wksbench {

static_assert(sizeof(WksHostWord) >= sizeof(void*),
              "the text allocator's user word carries a pointer");

namespace {
// Large enough that a sheet of a million cells takes a few dozen chunks.
constexpr size_t kChunkSize = 1 << 20;

// Each heap block carries its size ahead of it, kept at the alignment malloc gives.
constexpr size_t kBlockHeader = 8;
} // namespace

// ---- text arena ----

BumpTextArena::~BumpTextArena() {
    for (const Chunk& chunk : chunks_) std::free(chunk.base);
}

void BumpTextArena::reset() {
    // With no room left, the next take of a nonzero size goes through nextChunk and starts over at
    // chunk 0.
    current_ = 0;
    next_ = nullptr;
    room_ = 0;
    used_ = 0;
    calls_ = 0;
}

size_t BumpTextArena::reservedBytes() const {
    size_t total = 0;
    for (const Chunk& chunk : chunks_) total += chunk.size;
    return total;
}

void BumpTextArena::nextChunk(uint32_t size) {
    // Reuse the kept chunks in order; a text too large for the next one gets its own.
    while (current_ < chunks_.size() && chunks_[current_].size < size) ++current_;
    if (current_ == chunks_.size()) {
        const size_t chunkSize = size > kChunkSize ? size : kChunkSize;
        char* base = static_cast<char*>(std::malloc(chunkSize));
        // take has no way to report a failure, so running out of memory ends the process.
        if (base == nullptr) std::abort();
        chunks_.push_back({base, chunkSize});
    }
    next_ = chunks_[current_].base;
    room_ = chunks_[current_].size;
    // Later calls look only at the chunks after this one; whatever room it has left when they come
    // stays unused until a reset.
    ++current_;
}

void* WKS_CALL BumpTextArena::Allocate(WksHostWord user, uint32_t, uint32_t size, uint32_t) {
    return reinterpret_cast<BumpTextArena*>(user)->take(size);
}

// ---- heap ----

void* MallocHeap::allocate(size_t size, bool zero) {
    void* raw = zero ? std::calloc(1, size + kBlockHeader) : std::malloc(size + kBlockHeader);
    if (raw == nullptr) return nullptr;
    std::memcpy(raw, &size, sizeof(size));
    // The counters hold the bytes asked for, without the header.
    liveBytes_ += size;
    ++liveBlocks_;
    if (liveBytes_ > peakBytes_) peakBytes_ = liveBytes_;
    return static_cast<char*>(raw) + kBlockHeader;
}

void MallocHeap::release(void* block) {
    if (block == nullptr) return;
    char* raw = static_cast<char*>(block) - kBlockHeader;
    size_t size;
    std::memcpy(&size, raw, sizeof(size));
    liveBytes_ -= size;
    --liveBlocks_;
    std::free(raw);
}

// ---- stream ----

MemoryStream::MemoryStream(const std::vector<uint8_t>& data)
    : data_(data.data()), size_(data.size()) {}

int32_t MemoryStream::read(void* dest, uint32_t count) {
    const size_t left = size_ - position_;
    const size_t n = count < left ? count : left;
    std::memcpy(dest, data_ + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
}

bool DiskStream::open(const std::string& path) {
    descriptor_ = ::open(path.c_str(), O_RDONLY);
    return descriptor_ >= 0;
}

DiskStream::~DiskStream() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// Rewinds the descriptor that open(path) obtained, so the same file can be read again without
// being reopened.
int32_t DiskStream::open() { return lseek(descriptor_, 0, SEEK_SET) == 0 ? 1 : 0; }

int32_t DiskStream::read(void* dest, uint32_t count) {
    size_t done = 0;
    // read(2) may return less than asked for, so the loop goes on until count is reached or
    // nothing more comes.
    while (done < count) {
        const ssize_t got = ::read(descriptor_, static_cast<char*>(dest) + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int32_t>(done);
}

} // namespace wksbench
