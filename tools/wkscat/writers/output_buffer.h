// Where a conversion's text goes as it is made: one large buffer in front of the output,
// handed on in whole blocks, so that a writer's many small appends cost a copy each and the
// output a call per megabyte, and no output waits in memory whole.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wkscat {

// The buffer in front of an output: large enough that the system calls vanish from the
// cost, small enough to be nothing beside the sheet.
constexpr size_t kOutputBufferBytes = size_t{1} << 20;

class OutputBuffer {
  public:
    // Takes each full block, and what is left at flush; false, with the reason in error,
    // when it cannot, and then nothing more is handed to it.
    using Sink = std::function<bool(std::string_view bytes, std::string& error)>;

    explicit OutputBuffer(Sink sink);
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void append(const char* bytes, size_t count) {
        if (count > static_cast<size_t>(end_ - next_)) {
            appendSlow(bytes, count);
            return;
        }
        std::memcpy(next_, bytes, count);
        next_ += count;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    // A large block of bytes made elsewhere: handed on at once, behind what is buffered,
    // where copying it through the buffer would cost a copy more.
    void appendWhole(std::string_view bytes) {
        if (bytes.size() < kOutputBufferBytes / 8 ||
            bytes.size() <= static_cast<size_t>(end_ - next_)) {
            append(bytes);
            return;
        }
        handOn();
        give(bytes);
    }
    void put(char c) {
        if (next_ == end_) handOn();
        *next_++ = c;
    }
    // Room for count bytes at once, count at most kOutputBufferBytes; the caller writes up to
    // count bytes there and hands back the position after them to commit.
    char* reserve(size_t count) {
        if (count > static_cast<size_t>(end_ - next_)) handOn();
        return next_;
    }
    void commit(char* end) { next_ = end; }

    // Hands on what is buffered; false once the sink has failed.
    bool flush();
    // Whether the block the sink is given is handed on by flush: the conversion's last, so
    // that an output given all at once can be made in one go.
    bool flushing() const { return flushing_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    void appendSlow(const char* bytes, size_t count);
    void handOn();
    void give(std::string_view bytes);

    Sink sink_;
    std::unique_ptr<char[]> buffer_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::string error_;
    bool flushing_ = false;
};

} // namespace wkscat
