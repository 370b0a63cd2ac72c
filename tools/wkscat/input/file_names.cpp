#include "input/file_names.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/stop_signal.h"
#endif

namespace wkscat {

std::filesystem::path PathFromUtf8(const std::string& name) {
    // A plain string would be read in the ANSI code page on Windows.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#if defined(_WIN32)

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::FILE* OpenFile(const std::string& name, const char* mode) {
    // No Windows file has these in its name: a pattern that matched nothing names a missing
    // file, not an invalid argument.
    if (name.find_first_of("*?") != std::string::npos) {
        errno = ENOENT;
        return nullptr;
    }
    return _wfopen(WideFromUtf8(name).c_str(), WideFromUtf8(mode).c_str());
}

std::FILE* OpenInput(const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromUtf8(name), ec)) {
        errno = EISDIR;
        return nullptr;
    }
    return OpenFile(name, "rb");
}

#else

std::FILE* StreamOnDescriptor(int descriptor, const char* mode) {
    std::FILE* stream = fdopen(descriptor, mode);
    if (stream == nullptr) {
        const int saved = errno;
        ::close(descriptor);
        errno = saved;
    }
    return stream;
}

namespace {

// Clears O_NONBLOCK; false with errno set when it cannot.
bool Blocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// fopen(name, "rb"); refuseDirectory: a directory is not opened, errno EISDIR.
std::FILE* OpenReading(const std::string& name, bool refuseDirectory) {
    // Opening a FIFO waits for its writer, which may never come; opened without waiting, it
    // is waited on in a way a stop request ends.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // A directory that cannot be opened is still a directory first.
        const int failure = errno;
        struct stat status {};
        const bool directory =
            refuseDirectory && ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        errno = directory ? EISDIR : failure;
        return nullptr;
    }
    struct stat status {};
    const bool looked = fstat(descriptor, &status) == 0;
    // A regular file's reads never wait, whatever the flag says: it is left as it is.
    const bool waits = !looked || !S_ISREG(status.st_mode);
    if (refuseDirectory && looked && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
    } else if (looked && S_ISFIFO(status.st_mode) && !WaitReadable(descriptor)) {
        errno = EINTR;
    } else if (waits && !Blocking(descriptor)) {
        // errno tells why
    } else {
        return StreamOnDescriptor(descriptor, "rb");
    }
    const int saved = errno;
    ::close(descriptor);
    errno = saved;
    return nullptr;
}

} // namespace

std::FILE* OpenFile(const std::string& name, const char* mode) {
    if (std::strcmp(mode, "rb") != 0) return std::fopen(name.c_str(), mode);
    return OpenReading(name, false);
}

std::FILE* OpenInput(const std::string& name) { return OpenReading(name, true); }

#endif

} // namespace wkscat
