// What a sheet's bytes come from, for each time the sheet is read: a regular file, read by
// position through a descriptor of its own (so that it may be renamed or removed meanwhile,
// and the caller's own descriptor keeps its position), bytes held here, or a stream (a pipe,
// a FIFO, a device), which gives its bytes once.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wkspy {

class SheetSource {
  public:
    // A descriptor of the caller's, duplicated: the caller may close its own at once. prefix:
    // the bytes that come before the descriptor's (what a file object's buffer had read of a
    // stream already).
    static std::shared_ptr<SheetSource> FromDescriptor(int descriptor, std::string prefix = {});
    // Bytes the source takes, size of them (the block may be larger).
    static std::shared_ptr<SheetSource> Holding(std::unique_ptr<char[]> bytes, size_t size);

    ~SheetSource();
    SheetSource(const SheetSource&) = delete;
    SheetSource& operator=(const SheetSource&) = delete;

    // A stream's bytes are kept as its first reading takes them; once that reading has ended
    // (readingEnded) the source is read again from them, as held bytes are. A Sheet's source
    // is; an iterator's is not, so that it holds a bounded part of any input.
    void keepStreamBytes() { keepStream_ = true; }
    // Whether another reading can be made after the first: not of a stream, unless its bytes
    // were kept by a first reading that ended.
    bool rereadable() const { return kind_ != Kind::Stream; }
    // Whether a read may wait for bytes to come (awaitBytes tells when one will not).
    bool waits() const { return kind_ == Kind::Stream && prefixAt_ == prefix_.size(); }
    // Starts a reading from the first byte. Throws UnreadableSource for a stream already read
    // and for a file that changed since the first reading began (checkUnchanged).
    void startReading();
    // Throws UnreadableSource when the file is no longer the one the first reading began
    // on: its size or modification time differ. A reading that goes on later, after its
    // start, asks this first.
    void checkUnchanged() const;
    // A reading read the sheet to its end (or to where its bytes were cut): a stream whose
    // bytes were kept is read from them from now on, and its descriptor goes.
    void readingEnded();

    // Waits up to timeoutMs for a stream's next bytes (or its end): 1 when they came, 0 when
    // the time ran out, -1 with errno set (EINTR for a signal).
    int awaitBytes(int timeoutMs) const;
    // Up to size bytes at position: what was stored (0 at the end), or -1 with errno set
    // (ENOMEM when a stream's bytes could not be kept).
    long read(uint64_t position, void* buffer, size_t size);

  private:
    enum class Kind { File, Held, Stream, Kept };
    SheetSource() = default;
    void release();
    long readStream(void* buffer, size_t size);
    // Keeps a stream's bytes; false when there is no room for them.
    bool keep(const char* bytes, size_t size);
    long readKept(uint64_t position, void* buffer, size_t size) const;

    Kind kind_ = Kind::Held;
    int descriptor_ = -1;
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    bool read_ = false; // a reading was started
    struct stat identity_ {};
    std::string prefix_;
    size_t prefixAt_ = 0;
    bool keepStream_ = false;
    // A stream's bytes as its first reading took them, in blocks that are never moved, so
    // that keeping 1 GiB never needs 2 at once.
    std::vector<std::unique_ptr<char[]>> kept_;
    uint64_t keptSize_ = 0;
};

} // namespace wkspy
