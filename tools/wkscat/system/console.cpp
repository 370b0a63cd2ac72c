#include "system/console.h"

#include <iostream>

#if defined(_WIN32)
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "input/file_names.h"
#else
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace wkscat {

#if defined(_WIN32)

namespace {

// Collects the program's text and hands it on a line at a time (or at each flush, for the
// progress line), with each LF turned into CR LF.
class LineBuffer : public std::streambuf {
  public:
    LineBuffer(std::ostream& stream, std::FILE* file, DWORD handleId)
        : stream_(stream), original_(stream.rdbuf()), file_(file) {
        HANDLE handle = GetStdHandle(handleId);
        DWORD mode = 0;
        if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) console_ = handle;
        stream_.rdbuf(this);
    }
    // The stream is flushed once more at exit, after this buffer is gone.
    ~LineBuffer() override {
        sync();
        stream_.rdbuf(original_);
    }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
        if (c == '\n') {
            pending_ += "\r\n";
            return sync() == 0 ? c : traits_type::eof();
        }
        pending_ += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) {
            if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[i])),
                                         traits_type::eof())) {
                return i;
            }
        }
        return n;
    }
    int sync() override {
        if (pending_.empty()) return 0;
        bool written;
        if (console_ != nullptr) {
            const std::wstring wide = WideFromUtf8(pending_);
            DWORD done = 0;
            written = WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &done,
                                    nullptr) != 0;
        } else {
            written = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size() &&
                      std::fflush(file_) == 0;
        }
        pending_.clear();
        return written ? 0 : -1;
    }

  private:
    std::ostream& stream_;
    std::streambuf* original_;
    std::FILE* file_;
    HANDLE console_ = nullptr;
    std::string pending_;
};

} // namespace

void SetUpConsole() {
    // CSV lines end in CR LF and JSON lines in LF, whatever the C runtime would make of them.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // For the life of the program: the streams use them until exit.
    static LineBuffer out(std::cout, stdout, STD_OUTPUT_HANDLE);
    static LineBuffer error(std::cerr, stderr, STD_ERROR_HANDLE);
}

#else

void SetUpConsole() {
    // A standard descriptor left closed by the caller is taken by the next file opened (the
    // stop request's pipe, an output), which would then be read as standard input or written
    // as standard output. Each closed one is held by /dev/null opened the other way round,
    // so that using it still fails as on a closed descriptor. The lowest free number is
    // taken, so in turn each open lands on the one looked at.
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        const int held =
            ::open("/dev/null", (descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (held >= 0 && held != descriptor) ::close(held);
    }
}

#endif

bool PrintedWhole() {
    // The stream's state holds no reason, and errno may be that of a later call.
    if (std::cout.flush()) return true;
    std::cerr << "wkscat: cannot write to standard output\n";
    return false;
}

} // namespace wkscat
