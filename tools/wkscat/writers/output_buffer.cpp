#include "writers/output_buffer.h"

namespace wkscat {

namespace {

// The buffer last given up on this thread, for the next conversion: a batch converts
// thousands of small files one after another, and a megabyte taken from the system and
// given back for each costs more than reading one.
thread_local std::unique_ptr<char[]> tSpareBuffer;

std::unique_ptr<char[]> TakeBuffer() {
    if (tSpareBuffer != nullptr) return std::move(tSpareBuffer);
    return std::unique_ptr<char[]>(new char[kOutputBufferBytes]);
}

} // namespace

OutputBuffer::OutputBuffer(Sink sink)
    : sink_(std::move(sink)), buffer_(TakeBuffer()), next_(buffer_.get()),
      end_(buffer_.get() + kOutputBufferBytes) {}

OutputBuffer::~OutputBuffer() {
    if (tSpareBuffer == nullptr) tSpareBuffer = std::move(buffer_);
}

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
    flushing_ = true;
    handOn();
    flushing_ = false;
    return !failed();
}

} // namespace wkscat
