/*
 * Serves a sheet's bytes from a file, a held block, a stream or a stream's kept copy, as kind_
 * tells read. startReading begins each pass and refuses a second one on a stream. With keepStream_
 * set, readStream copies what it delivers into the kept_ blocks, and readingEnded then turns the
 * source into a Kept one, which readKept serves by position. A stream's pass that never reaches
 * readingEnded cannot be followed by another.
 */
#include "source/sheet_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "source/read_errors.h"

namespace wkspy {

namespace {

constexpr size_t kKeptBlock = size_t{1} << 20;

} // namespace

std::shared_ptr<SheetSource> SheetSource::FromDescriptor(int descriptor, std::string prefix) {
    std::shared_ptr<SheetSource> source(new SheetSource);
    // Closed on exec too: a child the program starts meanwhile does not keep the file open.
    source->descriptor_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (source->descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "dup");
    // From here on the destructor closes the duplicate, also when fstat fails and this throws.
    if (fstat(source->descriptor_, &source->identity_) != 0) {
        throw std::system_error(errno, std::generic_category(), "fstat");
    }
    source->kind_ = S_ISREG(source->identity_.st_mode) ? Kind::File : Kind::Stream;
    source->prefix_ = std::move(prefix);
    return source;
}

std::shared_ptr<SheetSource> SheetSource::Holding(std::unique_ptr<char[]> bytes, size_t size) {
    std::shared_ptr<SheetSource> source(new SheetSource);
    source->bytes_ = std::move(bytes);
    source->size_ = size;
    return source;
}

SheetSource::~SheetSource() { release(); }

void SheetSource::release() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
}

void SheetSource::startReading() {
    const bool again = read_;
    read_ = true;
    if (!again) return;
    if (kind_ == Kind::Stream) throw UnreadableSource("cannot read it again: it is a stream");
    checkUnchanged();
}

void SheetSource::checkUnchanged() const {
    if (kind_ != Kind::File) return;
    struct stat now {};
    if (descriptor_ < 0 || fstat(descriptor_, &now) != 0) {
        throw UnreadableSource("cannot read it again: its file is no longer open");
    }
    if (now.st_size != identity_.st_size || now.st_mtim.tv_sec != identity_.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != identity_.st_mtim.tv_nsec) {
        throw UnreadableSource("cannot read its cells: the file changed after it was read");
    }
}

void SheetSource::readingEnded() {
    if (kind_ != Kind::Stream || !keepStream_) return;
    // From here waits() is false and reads go by position into kept_, so neither the prefix nor
    // the descriptor is needed.
    kind_ = Kind::Kept;
    prefix_.clear();
    prefix_.shrink_to_fit();
    release();
}

int SheetSource::awaitBytes(int timeoutMs) const {
    pollfd wanted{descriptor_, POLLIN, 0};
    const int ready = poll(&wanted, 1, timeoutMs);
    // A hang-up or an error counts as ready too: the read that follows reports the end or the
    // failure.
    return ready > 0 ? 1 : ready;
}

bool SheetSource::keep(const char* bytes, size_t size) {
    try {
        while (size > 0) {
            // With keptSize_ at 1048570, ten bytes go in as six that fill the first block;
            // keptSize_ is then 1048576, at is 0 and the quotient 1 equals the one block held, so
            // a second is added for the other four.
            const size_t at = static_cast<size_t>(keptSize_ % kKeptBlock);
            if (at == 0 && keptSize_ / kKeptBlock == kept_.size()) {
                kept_.emplace_back(new char[kKeptBlock]);
            }
            const size_t take = std::min(size, kKeptBlock - at);
            std::memcpy(kept_.back().get() + at, bytes, take);
            keptSize_ += take;
            bytes += take;
            size -= take;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Takes the next bytes in order, with no position, so a stream must be read straight through. The
// prefix is used up before the descriptor is touched.
long SheetSource::readStream(void* buffer, size_t size) {
    long got;
    if (prefixAt_ < prefix_.size()) {
        got = static_cast<long>(std::min(size, prefix_.size() - prefixAt_));
        std::memcpy(buffer, prefix_.data() + prefixAt_, static_cast<size_t>(got));
        prefixAt_ += static_cast<size_t>(got);
    } else {
        got = static_cast<long>(::read(descriptor_, buffer, size));
    }
    if (got > 0 && keepStream_ &&
        !keep(static_cast<const char*>(buffer), static_cast<size_t>(got))) {
        errno = ENOMEM;
        return -1;
    }
    return got;
}

long SheetSource::readKept(uint64_t position, void* buffer, size_t size) const {
    if (position >= keptSize_) return 0;
    const size_t at = static_cast<size_t>(position % kKeptBlock);
    // Stops at the block's end: at position 1048570 at most 6 bytes come back, a short count and
    // not the end of the bytes.
    const size_t take =
        static_cast<size_t>(std::min<uint64_t>({size, kKeptBlock - at, keptSize_ - position}));
    std::memcpy(buffer, kept_[static_cast<size_t>(position / kKeptBlock)].get() + at, take);
    return static_cast<long>(take);
}

long SheetSource::read(uint64_t position, void* buffer, size_t size) {
    switch (kind_) {
    case Kind::Held: {
        if (position >= size_) return 0;
        const size_t take = std::min<size_t>(size, static_cast<size_t>(size_ - position));
        std::memcpy(buffer, bytes_.get() + position, take);
        return static_cast<long>(take);
    }
    case Kind::File:
        // The duplicate shares its file offset with the caller's descriptor, and pread leaves that
        // offset alone.
        return static_cast<long>(pread(descriptor_, buffer, size, static_cast<off_t>(position)));
    case Kind::Stream: return readStream(buffer, size);
    case Kind::Kept: return readKept(position, buffer, size);
    }
    return -1;
}

} // namespace wkspy
