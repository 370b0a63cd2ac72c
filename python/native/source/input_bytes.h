// One reading of a sheet's source, handed to libwks through its read callback: the source's
// bytes from the first, bounded, with Ctrl-C heard while a read waits or a long reading goes
// on.
#pragma once

#include <time.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <pybind11/pybind11.h>

#include "host_services.h"
#include "source/sheet_source.h"

namespace wkspy {

// The most of one input that is read, the bound every host of ours keeps.
using wkshost::kMaxInputBytes;

// How often the thread that runs Python's signal handlers looks for a signal while it reads:
// a signal that came just before a read began, or to another thread, interrupts no system
// call, and a file's reads are never interrupted at all. Looking takes the GIL for a moment.
constexpr int kSignalCheckMs = 20;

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
    // Whether a read failed for want of memory (to keep a stream's bytes).
    bool outOfMemory() const { return outOfMemory_; }
    // Throws the Python exception that stopped a read (Ctrl-C), if one did.
    void throwIfInterrupted() const;
    // The reading read the sheet to its end, or to where its bytes were cut.
    void ended() { source_->readingEnded(); }

  private:
    long readSource(void* buffer, size_t size);
    // Whether kSignalCheckMs have gone by since the handlers were last looked for.
    bool signalCheckDue();
    // Runs the signal handlers due (with the GIL taken back), on the thread that runs them
    // only: an exception one raises stops the reading.
    bool signalStopsReading();

    std::shared_ptr<SheetSource> source_;
    uint64_t position_ = 0;
    bool overlong_ = false;
    bool outOfMemory_ = false;
    timespec lastCheck_{};
    std::optional<pybind11::error_already_set> interruption_;
};

} // namespace wkspy
