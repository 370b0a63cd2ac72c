// One reading of a sheet's source, handed to libwks through its read callback: the source's
// bytes from the first, bounded, with Ctrl-C heard while a read waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <pybind11/pybind11.h>

#include "sheet_source.h"

namespace wkspy {

// The most of one input that is read: an endless input (a device, a pipe that never ends)
// would otherwise keep the reader busy for ever. A sheet of the largest extent, 256 columns
// by 65536 rows of number cells, takes about 300 MiB; wkscat bounds its inputs the same.
constexpr uint64_t kMaxInputBytes = 1ull << 30;

class InputBytes {
  public:
    // Starts a reading of source (SheetSource::startReading says when none can be made).
    explicit InputBytes(std::shared_ptr<SheetSource> source);
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;

    // What libwks is given to read through, with this reading as its user.
    static long Read(void* user, void* buffer, size_t size);

    // Whether the input went on past kMaxInputBytes; its read then failed.
    bool overlong() const { return overlong_; }
    // Throws the Python exception that stopped a read (Ctrl-C while a pipe stalled), if one
    // did.
    void throwIfInterrupted() const;

  private:
    long readSource(void* buffer, size_t size);
    // A read cut short by a signal: the signal's Python handler runs (with the GIL taken
    // back), and an exception it raises stops the reading. Only the main thread runs them.
    bool signalStopsReading();

    std::shared_ptr<SheetSource> source_;
    uint64_t position_ = 0;
    bool overlong_ = false;
    std::optional<pybind11::error_already_set> interruption_;
};

} // namespace wkspy
