/*
 * Feeds libwks one pass over a source, from the first byte on, and turns failures into -1 with
 * errno set, since exceptions cannot carry the cause through libwks. Read bounds the size and
 * keeps position_, while readSource retries around signals and waits. The cause stays in
 * overlong_, outOfMemory_ or interruption_, for ThrowForStatus to look up once libwks has
 * returned.
 */
#include "source/input_bytes.h"

#include <cxxabi.h>

#include <cerrno>
#include <new>

#include "python_thread.h"

namespace py = pybind11;

namespace wkspy {

InputBytes::InputBytes(std::shared_ptr<SheetSource> source) : source_(std::move(source)) {
    source_->startReading();
    clock_gettime(CLOCK_MONOTONIC, &lastCheck_);
}

long InputBytes::Read(void* user, void* buffer, size_t size) {
    auto* self = static_cast<InputBytes*>(user);
    // Nothing may be thrown into libwks's frames, which are built without exceptions.
    try {
        if (self->position_ >= kMaxInputBytes) {
            // One byte past the bound is enough to say the input is too long.
            char probe;
            // An input of exactly kMaxInputBytes gets 0 here and ends normally; only a further
            // byte makes it overlong.
            const long got = self->readSource(&probe, 1);
            if (got <= 0) return got;
            self->overlong_ = true;
            errno = EFBIG;
            return -1;
        }
        const uint64_t room = kMaxInputBytes - self->position_;
        if (size > room) size = static_cast<size_t>(room);
        const long got = self->readSource(buffer, size);
        if (got > 0) self->position_ += static_cast<uint64_t>(got);
        if (got < 0 && errno == ENOMEM) self->outOfMemory_ = true;
        return got;
    } catch (abi::__forced_unwind&) {
        // glibc unwinds a cancelled thread with this exception and aborts the process when a
        // handler swallows it, so it must go on.
        throw;
    } catch (const std::bad_alloc&) {
        self->outOfMemory_ = true;
        errno = ENOMEM;
        return -1;
    } catch (...) {
        errno = EIO;
        return -1;
    }
}

long InputBytes::readSource(void* buffer, size_t size) {
    const bool signals = HandlesSignals();
    for (;;) {
        if (signals && signalCheckDue() && signalStopsReading()) {
            errno = EINTR;
            return -1;
        }
        if (signals && source_->waits()) {
            // Waits in steps, so that a signal that interrupts no wait is still heard.
            const int ready = source_->awaitBytes(kSignalCheckMs);
            if (ready < 0 && errno != EINTR) return -1;
            if (ready <= 0) {
                // A zeroed time makes the next check due at once, so a signal that cut the wait
                // short is handled before waiting again.
                lastCheck_ = timespec{};
                continue;
            }
        }
        const long got = source_->read(position_, buffer, size);
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
        lastCheck_ = timespec{};
    }
}

bool InputBytes::signalCheckDue() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t elapsedMs =
        (now.tv_sec - lastCheck_.tv_sec) * 1000 + (now.tv_nsec - lastCheck_.tv_nsec) / 1000000;
    if (elapsedMs < kSignalCheckMs) return false;
    lastCheck_ = now;
    return true;
}

bool InputBytes::signalStopsReading() {
    // The GIL must be held both to run the handlers and to take the exception they raise.
    const py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() == 0) return false;
    interruption_.emplace(); // takes the exception the handler raised
    return true;
}

void InputBytes::throwIfInterrupted() const {
    if (interruption_) throw *interruption_;
}

} // namespace wkspy
