#include "host_services.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/stat.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

// Under AddressSanitizer the room of texts taken back is poisoned, so a module that still
// read a text after its element was delivered would be caught; elsewhere the marks cost
// nothing.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace wkshost {

// ---- Heap -------------------------------------------------------------------------------

Heap::~Heap() {
    for (const auto& [block, size] : live_) std::free(block);
}

void* Heap::allocate(size_t size, bool zero) {
    if (limit_ != 0 && size > limit_ - held_) {
        ++refusals_;
        return nullptr;
    }
    // malloc(0) may give null, which the module would take for failure.
    void* block = zero ? std::calloc(size == 0 ? 1 : size, 1) : std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        ++refusals_;
        return nullptr;
    }
    try {
        live_.emplace(block, size);
    } catch (const std::bad_alloc&) {
        std::free(block);
        ++refusals_;
        return nullptr;
    }
    held_ += size;
    return block;
}

void Heap::release(void* block) {
    // A block this heap never gave out is left alone rather than corrupting the C heap.
    const auto found = live_.find(block);
    if (found == live_.end()) return;
    held_ -= found->second;
    live_.erase(found);
    std::free(block);
}

// ---- FileStream -------------------------------------------------------------------------

namespace {

// A pipe or FIFO cannot go back to its start; some C libraries report a seek on one as done
// all the same, so its kind decides.
bool IsPipe(std::FILE* file) {
#if defined(_WIN32)
    struct _stat status {};
    return _fstat(_fileno(file), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFIFO;
#else
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISFIFO(status.st_mode);
#endif
}

} // namespace

FileStream::~FileStream() {
    if (file_ != nullptr && ownsFile_) std::fclose(file_);
}

void FileStream::adoptStandardInput() {
    file_ = stdin;
    ownsFile_ = false;
    rewinds_ = false;
}

void FileStream::adopt(std::FILE* file) {
    file_ = file;
    rewinds_ = !IsPipe(file_) && std::fseek(file_, 0, SEEK_CUR) == 0;
}

int32_t FileStream::open() {
    position_ = 0;
    if (!rewinds_) return 1;
    return std::fseek(file_, 0, SEEK_SET) == 0 ? 1 : 0;
}

int32_t FileStream::read(void* dest, uint32_t count) {
    if (count > kMaxInputBytes - position_) {
        count = static_cast<uint32_t>(kMaxInputBytes - position_);
        // Only a byte beyond the bound makes the input too long.
        char beyond = 0;
        if (count == 0 && (rewinds_ ? std::fgetc(file_) != EOF : readKept(&beyond, 1) == 1)) {
            overlong_ = true;
        }
        if (count == 0) return 0;
    }
    char* bytes = static_cast<char*>(dest);
    const size_t got = rewinds_ ? readFile(bytes, count) : readKept(bytes, count);
    position_ += got;
    gaveBytes_ = gaveBytes_ || got != 0;
    return static_cast<int32_t>(got);
}

size_t FileStream::readFile(char* dest, size_t count) {
    const size_t got = std::fread(dest, 1, count, file_);
    if (got < count && std::ferror(file_)) failedRead();
    return got;
}

// Reads at position_ from what is kept, taking more from the input while it lasts. Never
// moves position_ itself.
size_t FileStream::readKept(char* dest, size_t count) {
    size_t done = 0;
    while (done < count) {
        const uint64_t at = position_ + done;
        if (at < keptBytes_) {
            const size_t block = static_cast<size_t>(at / kKeptBlockBytes);
            const size_t offset = static_cast<size_t>(at % kKeptBlockBytes);
            const size_t available =
                static_cast<size_t>(std::min<uint64_t>(keptBytes_ - at, kKeptBlockBytes - offset));
            const size_t take = std::min(available, count - done);
            std::memcpy(dest + done, kept_[block].get() + offset, take);
            done += take;
            continue;
        }
        if (ended_) break;
        const size_t offset = static_cast<size_t>(keptBytes_ % kKeptBlockBytes);
        if (offset == 0) {
            try {
                kept_.emplace_back(new char[kKeptBlockBytes]);
            } catch (const std::bad_alloc&) {
                if (readError_.empty()) readError_ = "out of memory to hold it";
                ended_ = true;
                break;
            }
        }
        const size_t got = readPipe(kept_.back().get() + offset, kKeptBlockBytes - offset);
        keptBytes_ += got;
    }
    return done;
}

size_t FileStream::readPipe(char* dest, size_t count) {
#if !defined(_WIN32)
    // A pipe that stalls would keep its reader past a stop request: read from its descriptor
    // after a wait the request ends. Nothing has gone through stdio's buffer before.
    if (const int descriptor = fileno(file_); descriptor >= 0 && waitReadable_ != nullptr) {
        for (;;) {
            if (!waitReadable_(descriptor)) {
                if (readError_.empty()) readError_ = "stopped";
                ended_ = true;
                return 0;
            }
            const ssize_t got = ::read(descriptor, dest, count);
            if (got > 0) return static_cast<size_t>(got);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got < 0) failedRead();
            ended_ = true;
            return 0;
        }
    }
#endif
    const size_t got = std::fread(dest, 1, count, file_);
    if (got < count) {
        if (std::ferror(file_)) failedRead();
        // A pipe gives what it has; only its end or an error stops it.
        if (std::feof(file_) || std::ferror(file_)) ended_ = true;
    }
    return got;
}

void FileStream::failedRead() {
    if (!readError_.empty()) return;
    readErrorNumber_ = errno;
    readError_ = std::strerror(readErrorNumber_);
}

int32_t FileStream::close() {
    // The file stays open for the next sheet; the host closes it when the conversion ends.
    return 0;
}

// ---- TextArena --------------------------------------------------------------------------

WksHostWord TextArena::user() const {
    // The user word is as wide as a pointer at either width.
    return reinterpret_cast<WksHostWord>(this);
}

namespace {

// Texts are a few bytes to a few hundred; a chunk holds thousands. A larger request gets a
// chunk of its own size.
constexpr size_t kTextChunkBytes = size_t{64} << 10;

} // namespace

char* TextArena::take(size_t size) {
    while (current_ < chunks_.size()) {
        Chunk& chunk = chunks_[current_];
        if (chunk.size - chunk.used >= size) {
            char* block = chunk.bytes.get() + chunk.used;
            chunk.used += size;
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            return block;
        }
        if (current_ + 1 == chunks_.size()) break;
        chunks_[++current_].used = 0;
    }
    Chunk chunk;
    chunk.size = size > kTextChunkBytes ? size : kTextChunkBytes;
    // Every chunk has kZeroedBytes beyond its size, so that a small buffer can be cleared
    // in one fixed-size store however near the end it lies.
    chunk.bytes.reset(new char[chunk.size + kZeroedBytes]);
    ASAN_POISON_MEMORY_REGION(chunk.bytes.get() + size, chunk.size + kZeroedBytes - size);
    chunk.used = size;
    chunks_.push_back(std::move(chunk));
    current_ = chunks_.size() - 1;
    return chunks_.back().bytes.get();
}

void* WKS_CALL TextArena::Allocate(WksHostWord user, uint32_t, uint32_t size, uint32_t) {
    TextArena* self = reinterpret_cast<TextArena*>(user);
    try {
        // One byte more than asked, and all of it 0, so that even a text the module fails to
        // end stops inside its buffer.
        const size_t bytes = static_cast<size_t>(size) + 1;
        char* block = self->take(bytes);
        // Clearing past a small buffer clears only room not handed out yet: a fixed size
        // costs a pair of stores where a call would cost more than the clearing.
        if (bytes <= kZeroedBytes) {
            // The room past the buffer is not handed out, and under the sanitizer stays
            // poisoned but for this store.
            ASAN_UNPOISON_MEMORY_REGION(block + bytes, kZeroedBytes - bytes);
            std::memset(block, 0, kZeroedBytes);
            ASAN_POISON_MEMORY_REGION(block + bytes, kZeroedBytes - bytes);
        } else {
            std::memset(block, 0, bytes);
        }
        self->lastBlock_ = block;
        self->lastSize_ = bytes;
        return block;
    } catch (const std::bad_alloc&) {
        ++self->refusals_;
        return nullptr;
    }
}

bool TextArena::textOf(const char* text, std::string_view& out) const {
    // Every buffer ends in a 0 of its own, so the search ends inside the one text is in.
    const auto within = [&out, text](size_t room) {
        const void* end = std::memchr(text, '\0', room);
        out = std::string_view(text, end != nullptr
                                         ? static_cast<size_t>(static_cast<const char*>(end) - text)
                                         : room);
        return true;
    };
    if (text == lastBlock_ && lastBlock_ != nullptr) return within(lastSize_);
    const auto at = reinterpret_cast<uintptr_t>(text);
    // The chunk in use first: the text was almost always just made.
    for (size_t k = 0; k < chunks_.size(); ++k) {
        const size_t i = k == 0 ? current_ : (k <= current_ ? k - 1 : k);
        const Chunk& chunk = chunks_[i];
        const auto base = reinterpret_cast<uintptr_t>(chunk.bytes.get());
        if (at < base || at >= base + chunk.used) continue;
        return within(base + chunk.used - at);
    }
    return false;
}

void TextArena::keepAll() {
    keptChunk_ = current_;
    keptUsed_ = current_ < chunks_.size() ? chunks_[current_].used : 0;
}

void TextArena::releaseSinceKept() {
    lastBlock_ = nullptr;
    if (keptChunk_ >= chunks_.size()) return;
    current_ = keptChunk_;
    Chunk& kept = chunks_[current_];
    ASAN_POISON_MEMORY_REGION(kept.bytes.get() + keptUsed_, kept.used - keptUsed_);
    kept.used = keptUsed_;
    for (size_t i = current_ + 1; i < chunks_.size(); ++i) {
        ASAN_POISON_MEMORY_REGION(chunks_[i].bytes.get(), chunks_[i].used);
        chunks_[i].used = 0;
    }
}

} // namespace wkshost
