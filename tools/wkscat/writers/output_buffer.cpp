#include "writers/output_buffer.h"

namespace wkscat {

OutputBuffer::OutputBuffer(Sink sink)
    : sink_(std::move(sink)), buffer_(new char[kOutputBufferBytes]), next_(buffer_.get()),
      end_(buffer_.get() + kOutputBufferBytes) {}

void OutputBuffer::give(std::string_view bytes) {
    if (bytes.empty() || failed()) return;
    std::string error;
    if (!sink_(bytes, error)) error_ = error.empty() ? "the output failed" : error;
}

void OutputBuffer::handOn() {
    const size_t count = static_cast<size_t>(next_ - buffer_.get());
    next_ = buffer_.get();
    give(std::string_view(buffer_.get(), count));
}

void OutputBuffer::appendSlow(const char* bytes, size_t count) {
    handOn();
    if (count <= kOutputBufferBytes) {
        std::memcpy(next_, bytes, count);
        next_ += count;
        return;
    }
    // Larger than the buffer: straight through.
    give(std::string_view(bytes, count));
}

bool OutputBuffer::flush() {
    handOn();
    return !failed();
}

} // namespace wkscat
