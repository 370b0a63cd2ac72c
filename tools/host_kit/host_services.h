// The three services a host lends the module: a heap, the file as an input stream, and
// the buffers of the texts it hands back. One set per reading, so threads share none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host_frame.h"
#include "wksreader.h"

namespace wkshost {

// The most of one input the stream hands out. A sheet of the largest extent, 256 columns by
// 65536 rows of number cells, takes about 300 MiB; without a bound, an endless input such
// as a device or a pipe that never ends would keep the reader busy for ever.
constexpr uint64_t kMaxInputBytes = 1ull << 30;

// Blocks the module takes and returns. Anything it leaves behind is released with the heap.
class Heap {
  public:
    // limit: the most bytes the module may hold at once; 0 for no bound but the system's.
    explicit Heap(uint64_t limit = 0) : limit_(limit) {}
    ~Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    WksHostServices* services() { return frame_.services(); }
    size_t liveBlocks() const { return live_.size(); }
    // How many requests got null. The module carries on without what it was refused (a
    // row height, a style), so the sheet it then delivers is not the file's.
    uint64_t refusals() const { return refusals_; }

    // The frame's calls.
    void* allocate(size_t size, bool zero);
    void release(void* block);
    void refused() { ++refusals_; }

  private:
    HeapFrame<Heap> frame_{this};
    std::unordered_map<void*, size_t> live_; // block -> its size, for the limit
    uint64_t limit_;
    uint64_t held_ = 0;
    uint64_t refusals_ = 0;
};

// The file's bytes. The file is opened by the host, so that a missing or unreadable file is
// told apart from one the module refuses; Open rewinds it for each sheet. An input that
// cannot rewind (standard input, a pipe, a FIFO) keeps every byte read from it in memory,
// so that a second pass reads the same bytes.
class FileStream {
  public:
    // Waits until descriptor has something to read (or its end), true; false when the host
    // wants the reading to end instead. A thread blocked in a read of a pipe hears nothing else.
    using ReadableWait = bool (*)(int descriptor);

    // waitReadable: asked before each read of a pipe, on POSIX; null reads without asking.
    explicit FileStream(ReadableWait waitReadable = nullptr) : waitReadable_(waitReadable) {}
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Reads a file the host opened itself (a descriptor, bytes in memory); the stream closes it.
    void adopt(std::FILE* file);
    // Reads standard input, which is not the stream's to close and cannot rewind.
    void adoptStandardInput();
    WksInputStream* stream() { return frame_.stream(); }
    // The system's reason for the first failed read, empty when there was none.
    const std::string& readError() const { return readError_; }
    // The errno of that read, 0 when there was none or the system gave no number.
    int readErrorNumber() const { return readErrorNumber_; }
    // Whether the input went on past the most the stream hands out (kMaxInputBytes).
    bool overlong() const { return overlong_; }
    // Whether any read has given a byte: an input that gave none is empty, which says more
    // than that the reader found no sheet in it.
    bool gaveBytes() const { return gaveBytes_; }
    bool standardInput() const { return file_ == stdin; }

    // The frame's calls.
    int32_t open();
    int32_t read(void* dest, uint32_t count);
    int32_t close();

  private:
    // Bytes of an input that cannot rewind are kept in blocks of this size, so that a long
    // input needs no single large block of a 32-bit address space.
    static constexpr size_t kKeptBlockBytes = size_t{1} << 20;

    size_t readFile(char* dest, size_t count);
    size_t readKept(char* dest, size_t count);
    // Some more bytes of the input that cannot rewind, at most count; 0 at its end (ended_).
    size_t readPipe(char* dest, size_t count);
    // Keeps the reason of the first read that failed.
    void failedRead();

    StreamFrame<FileStream> frame_{this};
    ReadableWait waitReadable_;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = true; // standard input is not ours to close
    bool rewinds_ = true;  // false: read once, kept in memory
    std::vector<std::unique_ptr<char[]>> kept_;
    uint64_t keptBytes_ = 0;
    bool ended_ = false; // the input that cannot rewind has given its last byte
    uint64_t position_ = 0;
    bool overlong_ = false;
    bool gaveBytes_ = false;
    std::string readError_;
    int readErrorNumber_ = 0;
};

// Text buffers, bumped from chunks. The texts made at open are kept until the sheet is
// closed, as the module goes on using its designators and month names; the texts of each
// element are the host's once delivered, so their room is taken again for the next one and
// a sheet of any size reads in the same few chunks.
class TextArena {
  public:
    // Buffers up to this size are cleared without a call.
    static constexpr size_t kZeroedBytes = 32;

    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    WksTextAllocFn function() const { return &Allocate; }
    WksHostWord user() const;

    // The bytes of a text the module handed out, up to its NUL, which lies inside the buffer
    // it was given. False when text lies in none of this arena's buffers.
    // The view stays valid until the text's room is taken again.
    bool textOf(const char* text, std::string_view& out) const;
    // How many requests got null: a text the sheet holds that the module could not hand out.
    uint64_t refusals() const { return refusals_; }

    // Keeps every text made so far, for as long as the arena lives.
    void keepAll();
    // Takes back the room of every text made since keepAll.
    void releaseSinceKept();

  private:
    static void* WKS_CALL Allocate(WksHostWord user, uint32_t flags, uint32_t size,
                                   uint32_t reserved);
    char* take(size_t size);

    struct Chunk {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Chunk> chunks_;
    size_t current_ = 0; // the chunk texts are taken from
    // The buffer handed out last, which is almost always the one a text is asked for by.
    const char* lastBlock_ = nullptr;
    size_t lastSize_ = 0;
    size_t keptChunk_ = 0;
    size_t keptUsed_ = 0;
    uint64_t refusals_ = 0;
};

} // namespace wkshost
