// What a sheet's bytes come from, for each time the sheet is read: a regular file, read by
// position through a descriptor of its own (so that it may be renamed or removed meanwhile,
// and the caller's own descriptor keeps its position), bytes held here, or a stream (a pipe,
// a FIFO, a device), which gives its bytes once.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>

namespace wkspy {

class SheetSource {
  public:
    // A descriptor of the caller's, duplicated: the caller may close its own at once.
    static std::shared_ptr<SheetSource> FromDescriptor(int descriptor);
    // Bytes the source takes, size of them (the block may be larger).
    static std::shared_ptr<SheetSource> Holding(std::unique_ptr<char[]> bytes, size_t size);

    ~SheetSource();
    SheetSource(const SheetSource&) = delete;
    SheetSource& operator=(const SheetSource&) = delete;

    // Whether another reading can be made after the first: not of a stream.
    bool rereadable() const { return kind_ != Kind::Stream; }
    // Starts a reading from the first byte. Throws UnreadableSource for a stream already read
    // and for a file that changed since the first reading began (checkUnchanged).
    void startReading();
    // Throws UnreadableSource when the file is no longer the one the first reading began
    // on: its size or modification time differ. A reading that goes on later, after its
    // start, asks this first.
    void checkUnchanged() const;
    // Lets the descriptor go, once no reading will be made.
    void release();

    // Up to size bytes at position: what was stored (0 at the end), or -1 with errno set.
    long read(uint64_t position, void* buffer, size_t size);

  private:
    enum class Kind { File, Held, Stream };
    SheetSource() = default;

    Kind kind_ = Kind::Held;
    int descriptor_ = -1;
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    bool read_ = false; // a reading was started
    struct stat identity_ {};
};

} // namespace wkspy
