/*
 * Answers what stands under a path, so that a caller can tell whether to write into it, replace it
 * or leave it alone. On POSIX, classifying a path and opening it both first ask whether the name
 * stands for an open descriptor, and so agree on which names are streams. The remaining questions
 * (first bytes, identity, the standing in one look) each go to the file system anew, and nothing
 * is kept between calls.
 */
#include "output/existing_output.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "input/file_names.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wkscat {

namespace fs = std::filesystem;

#if !defined(_WIN32)
namespace {

// The most links followed to tell whether a name is one for an open descriptor.
constexpr int kMaxLinksFollowed = 40;

// The descriptor that name stands for through the system's names for descriptors
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one of them), or -1. Such a name
// is the descriptor itself, whatever it is open on: a file renamed onto it would replace
// the link, and the file the descriptor is open on would get nothing.
int DescriptorNamedBy(const std::string& name) {
    std::error_code ec;
    fs::path path = fs::absolute(PathFromUtf8(name), ec).lexically_normal();
    if (ec) return -1;
    const fs::path own = fs::path("/proc") / std::to_string(getpid()) / "fd";
    // Links are followed one at a time, with the folder checked before each, since resolving the
    // whole chain would end at the file the descriptor is open on and lose its number. With
    // /dev/stdout linked to /proc/self/fd/1, the first pass reads the link and the second returns
    // 1.
    for (int link = 0; link <= kMaxLinksFollowed; ++link) {
        const fs::path folder = path.parent_path();
        if (folder == "/dev/fd" || folder == "/proc/self/fd" || folder == "/proc/thread-self/fd" ||
            folder == own) {
            const std::string number = path.filename().string();
            int descriptor = -1;
            const auto [end, failed] =
                std::from_chars(number.data(), number.data() + number.size(), descriptor);
            // The whole name must be a number: "1x" parses as 1 but stops before the x, and gives
            // -1.
            return failed == std::errc() && end == number.data() + number.size() ? descriptor : -1;
        }
        if (!fs::is_symlink(path, ec)) return -1;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return -1;
        // A relative target counts from the link's own folder: /tmp/out linked to ../dev/fd/3
        // becomes /dev/fd/3.
        path = (target.is_absolute() ? target : folder / target).lexically_normal();
    }
    return -1;
}

} // namespace
#endif

Existing ExistingKindOf(const std::string& path) {
#if !defined(_WIN32)
    // Asked before the status below, which follows links and would report a descriptor open on a
    // regular file as Other.
    if (DescriptorNamedBy(path) >= 0) return Existing::Stream;
#endif
    std::error_code ec;
    switch (fs::status(PathFromUtf8(path), ec).type()) {
    case fs::file_type::fifo:
    case fs::file_type::character: return Existing::Stream;
    case fs::file_type::block:
    case fs::file_type::socket: return Existing::Special;
    default: return Existing::Other;
    }
}

bool StartsAsZip(const std::string& path) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return false;
    char start[4] = {};
    const bool zip = std::fread(start, 1, sizeof start, file) == sizeof start &&
                     std::memcmp(start, "PK\3\4", sizeof start) == 0;
    std::fclose(file);
    return zip;
}

std::FILE* OpenExisting(const std::string& path) {
#if defined(_WIN32)
    return OpenFile(path, "wb");
#else
    const int named = DescriptorNamedBy(path);
    const int descriptor =
        named >= 0 ? fcntl(named, F_DUPFD_CLOEXEC, 0) : ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    return StreamOnDescriptor(descriptor, "wb");
#endif
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
#if defined(_WIN32)
    // No access asked: the identity of a file open elsewhere without sharing is still read.
    const HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    const BOOL read = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!read) return std::nullopt;
    // Widened before the shift, which would otherwise lose the high half: high 1 and low 2 give
    // 4294967298.
    return FileIdentity{information.dwVolumeSerialNumber,
                        static_cast<uint64_t>(information.nFileIndexHigh) << 32 |
                            information.nFileIndexLow};
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
#endif
}

OutputStanding LookAtOutput(const std::string& path) {
    OutputStanding standing;
#if !defined(_WIN32)
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        // Only ENOENT shows that the name is free; after another error, such as a folder that may
        // not be searched, the state stays Unknown.
        if (errno == ENOENT) standing.state = OutputStanding::State::Nothing;
        return standing;
    }
    if (S_ISLNK(status.st_mode)) {
        standing.link = true;
        return standing;
    }
    // File here means anything but a link: a directory gets it too, with kind Other.
    standing.state = OutputStanding::State::File;
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
        standing.kind = Existing::Stream;
    } else if (S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode)) {
        standing.kind = Existing::Special;
    }
    standing.identity =
        FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    // Nanoseconds in 64 bits, so 5 s and 7 ns give 5000000007.
    standing.writeTime =
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
#else
    (void)path;
#endif
    return standing;
}

} // namespace wkscat
