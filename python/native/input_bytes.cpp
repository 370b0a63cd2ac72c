/*
 * Hands libwks a source's bytes in order through a callback. Read bounds each request and passes
 * it to readSource, which repeats reads that a signal cut short. Failures go back as -1 with errno
 * set, while overlong_ and interruption_ keep the reason for the caller to ask for afterwards.
 */
#include "input_bytes.h"

#include <cerrno>

namespace py = pybind11;

namespace wkspy {

InputBytes::InputBytes(std::shared_ptr<SheetSource> source) : source_(std::move(source)) {
    source_->startReading();
}

long InputBytes::Read(void* user, void* buffer, size_t size) {
    auto* self = static_cast<InputBytes*>(user);
    if (self->position_ >= kMaxInputBytes) {
        // One byte past the bound is enough to say the input is too long.
        char probe;
        const long got = self->readSource(&probe, 1);
        // An input of exactly kMaxInputBytes gives 0 here and ends normally; a failed probe passes
        // on as it is.
        if (got <= 0) return got;
        self->overlong_ = true;
        errno = EFBIG;
        return -1;
    }
    const uint64_t room = kMaxInputBytes - self->position_;
    // With 100 bytes of room, a request for 4096 asks for 100, and the next call probes.
    if (size > room) size = static_cast<size_t>(room);
    const long got = self->readSource(buffer, size);
    if (got > 0) self->position_ += static_cast<uint64_t>(got);
    return got;
}

long InputBytes::readSource(void* buffer, size_t size) {
    for (;;) {
        const long got = source_->read(position_, buffer, size);
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
        if (signalStopsReading()) {
            errno = EINTR;
            return -1;
        }
    }
}

bool InputBytes::signalStopsReading() {
    const py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() == 0) return false;
    interruption_.emplace(); // takes the exception the handler raised
    return true;
}

void InputBytes::throwIfInterrupted() const {
    if (interruption_) throw *interruption_;
}

} // namespace wkspy
