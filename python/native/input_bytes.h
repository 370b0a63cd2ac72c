// The bytes a sheet is read from, handed to libwks through its read callback: a descriptor
// the caller opened (duplicated here) or bytes held here. The caller opens paths itself, so
// that a missing or unreadable file raises the OSError the language gives for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <pybind11/pybind11.h>

#include "wks.h"

namespace wkspy {

// The most of one input that is read: an endless input (a device, a pipe that never ends)
// would otherwise keep the reader busy for ever. A sheet of the largest extent, 256 columns
// by 65536 rows of number cells, takes about 300 MiB; wkscat bounds its inputs the same.
constexpr uint64_t kMaxInputBytes = 1ull << 30;

class InputBytes {
  public:
    // A descriptor of the caller's, duplicated: the caller may close its own at once.
    static InputBytes FromDescriptor(int descriptor);
    // Bytes the input takes, size of them (the block may be larger).
    static InputBytes Holding(std::unique_ptr<char[]> bytes, size_t size);

    InputBytes(InputBytes&&) noexcept;
    InputBytes& operator=(InputBytes&&) = delete;
    ~InputBytes();

    // What libwks is given to read through.
    static long Read(void* user, void* buffer, size_t size);

    // Whether the input went on past kMaxInputBytes; its read then failed.
    bool overlong() const { return overlong_; }
    // Throws the Python exception that stopped a read (Ctrl-C while a pipe stalled), if one
    // did.
    void throwIfInterrupted() const;

  private:
    InputBytes() = default;
    long readDescriptor(void* buffer, size_t size);
    long readHeld(void* buffer, size_t size);
    // A read cut short by a signal: the signal's Python handler runs (with the GIL taken
    // back), and an exception it raises stops the reading. Only the main thread runs them.
    bool signalStopsReading();

    int descriptor_ = -1;
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    uint64_t position_ = 0;
    bool overlong_ = false;
    std::optional<pybind11::error_already_set> interruption_;
};

} // namespace wkspy
