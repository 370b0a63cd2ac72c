#include "input/input_list.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "input/file_names.h"
#include "input/printable.h"
#include "system/stop_signal.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace wkscat {

namespace {

// A path longer than any system allows means the list is not a list of paths (a binary
// file, or NUL-separated paths read as lines); it is cut off rather than read whole.
constexpr size_t kMaxPathBytes = 64 * 1024;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

InputList::~InputList() {
    if (list_ != nullptr && ownsList_) std::fclose(list_);
}

bool InputList::openList(const std::string& path, std::string& error) {
    listName_ = path;
    if (path == "-") {
        list_ = stdin;
        return true;
    }
    // Binary, so that a list written on Windows reads the same everywhere; its CRs go below.
    list_ = OpenFile(path, "rb");
    if (list_ == nullptr) {
        error = "cannot open the file list " + Printable(path) + ": " + std::strerror(errno);
        return false;
    }
    ownsList_ = true;
    return true;
}

const std::deque<std::string>& InputList::readAhead() {
    for (std::optional<std::string> input = fromList(); input; input = fromList()) {
        ahead_.push_back(std::move(*input));
    }
    aheadError_ = std::move(error_);
    error_.clear();
    return ahead_;
}

std::optional<std::string> InputList::next() {
    if (nextNamed_ < named_.size()) return named_[nextNamed_++];
    if (!ahead_.empty()) {
        std::string input = std::move(ahead_.front());
        ahead_.pop_front();
        if (ahead_.empty()) error_ = std::exchange(aheadError_, {});
        return input;
    }
    if (!aheadError_.empty()) error_ = std::exchange(aheadError_, {});
    return fromList();
}

std::optional<std::string> InputList::fromList() {
    if (list_ == nullptr || !error_.empty()) return std::nullopt;
    for (;;) {
        std::string path;
        int c;
        while ((c = nextByte()) != EOF && c != static_cast<unsigned char>(separator_)) {
            // No system has a NUL in a name: the name would end there, on another file than
            // the line names, and its output take the name of the line's last part. Such a
            // list is one of NUL-ended paths read as lines; nothing more of it is trusted.
            if (c == '\0') {
                error_ = "the file list " + Printable(listName_) +
                         " holds a NUL byte: a list of NUL-ended paths (find -print0) needs -0";
                return std::nullopt;
            }
            if (path.size() == kMaxPathBytes) {
                error_ = "the file list " + Printable(listName_) + " holds a path longer than " +
                         std::to_string(kMaxPathBytes) + " bytes";
                return std::nullopt;
            }
            path += static_cast<char>(c);
        }
        if (!error_.empty()) return std::nullopt;
        // Windows editors begin a UTF-8 text with a byte order mark, which no path does.
        if (atListStart_ && path.compare(0, 3, kByteOrderMark) == 0) path.erase(0, 3);
        atListStart_ = false;
        // A list written on Windows ends its lines in CR LF.
        if (separator_ == '\n' && !path.empty() && path.back() == '\r') path.pop_back();
        if (!path.empty()) return path;
        if (c == EOF) return std::nullopt;
    }
}

int InputList::nextByte() {
    if (at_ == got_) {
        if (buffer_.empty()) buffer_.resize(kBufferBytes);
#if defined(_WIN32)
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(list_)));
        DWORD got = 0;
        BOOL read = FALSE;
        {
            CancellableRead cancellable;
            if (StopRequest() != 0) {
                error_ = "stopped";
                return EOF;
            }
            read =
                ReadFile(handle, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr);
        }
        if (!read) {
            const DWORD code = GetLastError();
            // A pipe whose writer is gone has ended, as a file does.
            if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return EOF;
            error_ = StopRequest() != 0 || code == ERROR_OPERATION_ABORTED
                         ? std::string("stopped")
                         : "cannot read the file list " + Printable(listName_) + ": error " +
                               std::to_string(code);
            return EOF;
        }
        if (got == 0) return EOF;
#else
        ssize_t got;
        do {
            if (!WaitReadable(fileno(list_))) {
                error_ = "stopped";
                return EOF;
            }
            got = ::read(fileno(list_), buffer_.data(), buffer_.size());
        } while (got < 0 && (errno == EINTR || errno == EAGAIN));
        if (got < 0) {
            error_ =
                "cannot read the file list " + Printable(listName_) + ": " + std::strerror(errno);
        }
        if (got <= 0) return EOF;
#endif
        at_ = 0;
        got_ = static_cast<size_t>(got);
    }
    return static_cast<unsigned char>(buffer_[at_++]);
}

} // namespace wkscat
