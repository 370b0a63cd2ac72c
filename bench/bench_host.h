// Host services for the benchmarks, as lean as a host can make them, so the time measured
// is the module's: a bump allocator for texts, malloc for the heap, a stream over memory (or,
// to compare with a host that reads a file, over a file on disk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host_frame.h"
#include "wksreader.h"

namespace wksbench {

// Hands out text buffers from large chunks that are kept across resets, so after the first
// run of a sheet no text costs a call into the system allocator.
class BumpTextArena {
  public:
    BumpTextArena() = default;
    ~BumpTextArena();
    BumpTextArena(const BumpTextArena&) = delete;
    BumpTextArena& operator=(const BumpTextArena&) = delete;

    WksTextAllocFn function() const { return &Allocate; }
    WksHostWord user() { return reinterpret_cast<WksHostWord>(this); }

    char* take(uint32_t size) {
        if (size > room_) nextChunk(size);
        char* block = next_;
        next_ += size;
        room_ -= size;
        used_ += size;
        ++calls_;
        return block;
    }
    // Forgets every text handed out; the chunks stay for the next run.
    void reset();

    size_t usedBytes() const { return used_; }
    size_t calls() const { return calls_; }
    size_t reservedBytes() const;

  private:
    static void* WKS_CALL Allocate(WksHostWord user, uint32_t flags, uint32_t size,
                                   uint32_t reserved);
    void nextChunk(uint32_t size);

    struct Chunk {
        char* base;
        size_t size;
    };
    std::vector<Chunk> chunks_;
    size_t current_ = 0; // index of the chunk after the one in use
    char* next_ = nullptr;
    size_t room_ = 0;
    size_t used_ = 0;
    size_t calls_ = 0;
};

// malloc and free, with a count of the bytes held so the benchmark can report them.
class MallocHeap {
  public:
    MallocHeap() = default;
    WksHostServices* services() { return frame_.services(); }
    size_t liveBytes() const { return liveBytes_; }
    size_t peakBytes() const { return peakBytes_; }
    size_t liveBlocks() const { return liveBlocks_; }

    // The frame's calls.
    void* allocate(size_t size, bool zero);
    void release(void* block);

  private:
    wkshost::HeapFrame<MallocHeap> frame_{this};
    size_t liveBytes_ = 0;
    size_t peakBytes_ = 0;
    size_t liveBlocks_ = 0;
};

// The file's bytes from memory; Read is one memcpy.
class MemoryStream {
  public:
    explicit MemoryStream(const std::vector<uint8_t>& data);
    WksInputStream* stream() { return frame_.stream(); }

    // The same read the module's stream does, for the floor's own walk.
    int32_t read(void* dest, uint32_t count);
    void rewind() { position_ = 0; }

    // The frame's calls.
    int32_t open() {
        rewind();
        return 1;
    }
    int32_t close() { return 0; }

  private:
    wkshost::StreamFrame<MemoryStream> frame_{this};
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The file's bytes from disk, each Read one read(2) of what the module asks for, as wkscat
// reads a file: the module alone then pays for the file system as wkscat does.
class DiskStream {
  public:
    // False when the file cannot be opened.
    bool open(const std::string& path);
    ~DiskStream();
    DiskStream() = default;
    DiskStream(const DiskStream&) = delete;
    DiskStream& operator=(const DiskStream&) = delete;
    WksInputStream* stream() { return frame_.stream(); }

    // The frame's calls.
    int32_t open();
    int32_t read(void* dest, uint32_t count);
    int32_t close() { return 0; }

  private:
    wkshost::StreamFrame<DiskStream> frame_{this};
    int descriptor_ = -1;
};

} // namespace wksbench
