// What a sheet is read from, as the FILE the host's stream reads: a descriptor the caller
// opened, or bytes held here. The caller opens paths itself, so that a missing or unreadable
// file raises the OSError the language gives for it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

namespace wkspy {

class SourceFile {
  public:
    // A descriptor of the caller's, duplicated: the caller may close its own at once.
    static SourceFile FromDescriptor(int descriptor);
    // Bytes copied into a block of at least one byte, which the source takes: a copy, so the
    // caller's object may change or go while the bytes are read.
    static SourceFile Holding(std::unique_ptr<char[]> bytes, size_t size);

    SourceFile(SourceFile&&) noexcept;
    SourceFile& operator=(SourceFile&&) = delete;
    ~SourceFile();

    // The open file, to hand to the stream (which then closes it); null once taken.
    std::FILE* take();

  private:
    SourceFile() = default;
    // Moves with the file that reads it.
    std::unique_ptr<char[]> bytes_;
    std::FILE* file_ = nullptr;
};

} // namespace wkspy
