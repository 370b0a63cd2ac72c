/*
 * Opens a FILE over a duplicated descriptor or a block in memory and owns it until take() hands it
 * on; the block stays here and must outlive the file.
 */
#include "source_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace wkspy {

SourceFile SourceFile::FromDescriptor(int descriptor) {
    SourceFile source;
    const int copy = dup(descriptor);
    if (copy < 0) throw std::system_error(errno, std::generic_category(), "dup");
    source.file_ = fdopen(copy, "rb");
    if (source.file_ == nullptr) {
        // Saved first, since close may change errno.
        const int error = errno;
        close(copy);
        throw std::system_error(error, std::generic_category(), "fdopen");
    }
    return source;
}

SourceFile SourceFile::Holding(std::unique_ptr<char[]> bytes, size_t size) {
    SourceFile source;
    source.bytes_ = std::move(bytes);
    source.file_ = fmemopen(source.bytes_.get(), size, "rb");
    if (source.file_ == nullptr)
        throw std::system_error(errno, std::generic_category(), "fmemopen");
    return source;
}

SourceFile::SourceFile(SourceFile&& other) noexcept
    : bytes_(std::move(other.bytes_)), file_(other.file_) {
    // Otherwise both destructors would close the one file.
    other.file_ = nullptr;
}

SourceFile::~SourceFile() {
    // Runs before bytes_ is freed, so the file closes while its block still exists.
    if (file_ != nullptr) std::fclose(file_);
}

std::FILE* SourceFile::take() {
    std::FILE* file = file_;
    file_ = nullptr;
    return file;
}

} // namespace wkspy
