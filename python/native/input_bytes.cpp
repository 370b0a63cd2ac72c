#include "input_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace py = pybind11;

namespace wkspy {

InputBytes InputBytes::FromDescriptor(int descriptor) {
    InputBytes input;
    // Closed on exec too: a child the program starts meanwhile does not keep the file open.
    input.descriptor_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (input.descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "dup");
    return input;
}

InputBytes InputBytes::Holding(std::unique_ptr<char[]> bytes, size_t size) {
    InputBytes input;
    input.bytes_ = std::move(bytes);
    input.size_ = size;
    return input;
}

InputBytes::InputBytes(InputBytes&& other) noexcept
    : descriptor_(other.descriptor_), bytes_(std::move(other.bytes_)), size_(other.size_),
      position_(other.position_), overlong_(other.overlong_),
      interruption_(std::move(other.interruption_)) {
    other.descriptor_ = -1;
}

InputBytes::~InputBytes() {
    if (descriptor_ >= 0) close(descriptor_);
}

long InputBytes::Read(void* user, void* buffer, size_t size) {
    auto* self = static_cast<InputBytes*>(user);
    if (self->position_ >= kMaxInputBytes) {
        // One byte past the bound is enough to say the input is too long.
        char probe;
        const long got =
            self->descriptor_ >= 0 ? self->readDescriptor(&probe, 1) : self->readHeld(&probe, 1);
        if (got <= 0) return got;
        self->overlong_ = true;
        errno = EFBIG;
        return -1;
    }
    const uint64_t room = kMaxInputBytes - self->position_;
    if (size > room) size = static_cast<size_t>(room);
    const long got =
        self->descriptor_ >= 0 ? self->readDescriptor(buffer, size) : self->readHeld(buffer, size);
    if (got > 0) self->position_ += static_cast<uint64_t>(got);
    return got;
}

long InputBytes::readDescriptor(void* buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, size);
        if (got >= 0) return static_cast<long>(got);
        if (errno != EINTR) return -1;
        if (signalStopsReading()) {
            errno = EINTR;
            return -1;
        }
    }
}

long InputBytes::readHeld(void* buffer, size_t size) {
    if (position_ >= size_) return 0;
    const size_t take = std::min<size_t>(size, static_cast<size_t>(size_ - position_));
    std::memcpy(buffer, bytes_.get() + position_, take);
    return static_cast<long>(take);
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
