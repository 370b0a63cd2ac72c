#include "output/output_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "input/file_names.h"
#include "input/printable.h"
#include "output/place_output.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <csignal>
#include <cstdint>
#include <ctime>
#include <unistd.h>
#endif

namespace wkscat {

namespace {

// Names already taken by some other file are passed over; this many tries means something
// else is wrong.
constexpr int kTemporaryNameTries = 100;
// The most read to tell a text from a binary file.
constexpr size_t kSniffBytes = 4096;
// The longest name a file may have: 255 bytes (255 UTF-16 units on Windows). A temporary
// name repeats as much of its target's name as fits beside the rest of it, so that a target
// whose name is near the longest is still written.
constexpr size_t kLongestName = 255;
// What a temporary name holds beside the target's name and the host's: ".", ".wkscat-",
// "-" and a PID, "-" and a count, ".part".
constexpr size_t kTemporaryNameRest = 1 + 8 + 1 + 10 + 1 + 10 + 5;
// The most of the host name a temporary name holds.
constexpr size_t kHostNameBytes = 32;
constexpr char kTemporaryMark[] = ".wkscat-";
constexpr char kTemporaryEnd[] = ".part";

// Temporaries open now, where a signal handler can find them: a request that ends the
// process at once removes them first. A slot's state holds a generation (above the low
// two bits) and its phase, so that a handler that reads a name while a thread reuses the
// slot sees the state change and leaves the name alone.
constexpr size_t kTemporarySlots = 320; // more than the most jobs, and the stamp
constexpr size_t kSlotPathBytes = 4096;
enum : uint32_t { kSlotFree = 0, kSlotWriting = 1, kSlotLive = 2 };
struct TemporarySlot {
    std::atomic<uint32_t> state{kSlotFree};
    char path[kSlotPathBytes] = {};
};
// Zero from the start, as the loader leaves it, rather than written at start-up: the slots'
// pages are touched only when a temporary needs them, not by every run.
constinit TemporarySlot gTemporaries[kTemporarySlots];
// Set, for good, by a handler that removes them: no temporary may be made after it.
std::atomic<bool> gRemovingTemporaries{false};
// Threads between their look at gRemovingTemporaries and the end of their open: a temporary
// such a thread makes may not exist yet when the handler removes its name, and a process
// that ends at once would leave it. The handler waits for them, at most this long, so that a
// handler run on one of those threads itself cannot wait for ever.
std::atomic<int> gOpeningTemporaries{0};
constexpr int kOpeningWaitMilliseconds = 200;

// Waits a millisecond, as a signal handler may.
void PauseAMillisecond() {
#if defined(_WIN32)
    Sleep(1);
#else
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
#endif
}

// The slot now holding path, or -1 when none could take it (the name is then only removed
// by the batch, or by a later run).
int RegisterTemporary(const std::string& path) {
    if (path.size() >= kSlotPathBytes) return -1;
    for (size_t i = 0; i < kTemporarySlots; ++i) {
        uint32_t state = gTemporaries[i].state.load();
        if ((state & 3) != kSlotFree) continue;
        if (!gTemporaries[i].state.compare_exchange_strong(state, (state & ~3u) | kSlotWriting)) {
            continue;
        }
        std::memcpy(gTemporaries[i].path, path.c_str(), path.size() + 1);
        gTemporaries[i].state.store((state & ~3u) | kSlotLive);
        return static_cast<int>(i);
    }
    return -1;
}

void ReleaseTemporary(int slot) {
    if (slot < 0) return;
    const uint32_t state = gTemporaries[slot].state.load();
    gTemporaries[slot].state.store(((state & ~3u) + 4) | kSlotFree);
}

// Only what a signal handler may do: the names are copied out and removed by unlink.
void RemoveOpenTemporaries() {
    gRemovingTemporaries.store(true);
    for (int waited = 0; gOpeningTemporaries.load() != 0 && waited < kOpeningWaitMilliseconds;
         ++waited) {
        PauseAMillisecond();
    }
    for (TemporarySlot& slot : gTemporaries) {
        const uint32_t before = slot.state.load();
        if ((before & 3) != kSlotLive) continue;
        char path[kSlotPathBytes];
        size_t i = 0;
        for (; i + 1 < kSlotPathBytes && slot.path[i] != '\0'; ++i) path[i] = slot.path[i];
        path[i] = '\0';
        if (slot.state.load() != before) continue;
#if defined(_WIN32)
        _wremove(WideFromUtf8(path).c_str()); // the console's handler thread: any call will do
#else
        ::unlink(path);
#endif
    }
}

// name cut to at most limit bytes, never inside a UTF-8 sequence.
std::string ShortenedName(const std::string& name, size_t limit) {
    if (name.size() <= limit) return name;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::atomic<unsigned> gTemporaryCount{0};

// Asked once: every temporary's name holds it.
int ProcessId() {
#if defined(_WIN32)
    static const int id = _getpid();
#else
    static const int id = static_cast<int>(getpid());
#endif
    return id;
}

// This host's name as a temporary name holds it: letters, digits, '.', '_' and '-' only.
const std::string& HostName() {
    static const std::string name = [] {
        std::string host;
#if defined(_WIN32)
        wchar_t buffer[256];
        DWORD length = 256;
        if (GetComputerNameExW(ComputerNameDnsHostname, buffer, &length)) {
            host = Utf8FromWide(std::wstring(buffer, length));
        }
#else
        char buffer[256] = {};
        if (gethostname(buffer, sizeof buffer - 1) == 0) host = buffer;
#endif
        std::string kept;
        for (const char c : host) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            if (kept.size() < kHostNameBytes) kept += plain ? c : '_';
        }
        return kept.empty() ? std::string("host") : kept;
    }();
    return name;
}

// Whether the process pid still runs (on this host). One that cannot be looked at (another
// user's) runs.
bool ProcessRuns(unsigned long pid) {
#if defined(_WIN32)
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
#else
    if (pid == 0 || pid > static_cast<unsigned long>(INT32_MAX)) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

// The PID a temporary name of this host holds, or nothing when the name is no temporary
// of wkscat's or is another host's.
std::optional<unsigned long> OwnHostTemporary(const std::string& name) {
    const size_t endBytes = sizeof kTemporaryEnd - 1;
    if (name.size() < 2 + endBytes || name[0] != '.' ||
        name.compare(name.size() - endBytes, endBytes, kTemporaryEnd) != 0) {
        return std::nullopt;
    }
    const std::string rest = name.substr(0, name.size() - endBytes);
    const size_t countDash = rest.rfind('-');
    if (countDash == std::string::npos || countDash == 0) return std::nullopt;
    const size_t pidDash = rest.rfind('-', countDash - 1);
    const std::string mark = kTemporaryMark + HostName() + "-";
    if (pidDash == std::string::npos || pidDash + 1 < mark.size() ||
        rest.compare(pidDash + 1 - mark.size(), mark.size(), mark) != 0) {
        return std::nullopt;
    }
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 10 &&
               text.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::string pid = rest.substr(pidDash + 1, countDash - pidDash - 1);
    if (!digits(pid) || !digits(rest.substr(countDash + 1))) return std::nullopt;
    return std::stoul(pid);
}

// The next temporary name for an output named filename. The host and the PID tell a later
// run whether the one that made it still runs.
std::string TemporaryName(const std::filesystem::path& filename) {
    return "." +
           ShortenedName(Utf8FromPath(filename),
                         kLongestName - kTemporaryNameRest - HostName().size()) +
           kTemporaryMark + HostName() + "-" + std::to_string(ProcessId()) + "-" +
           std::to_string(gTemporaryCount++) + kTemporaryEnd;
}

#if defined(_WIN32)
// errno for the reasons a new file cannot be made, as _wopen would set it.
int ErrnoOfCreate(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
    }
}
#endif

int OpenNew(const std::string& path) {
#if defined(_WIN32)
    // Shared for deletion, so that a stop that removes the unfinished temporaries can do so
    // while they are still open (the file goes once the process's handle closes); _wopen
    // opens without it, and the removal failed.
    const HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfCreate(GetLastError());
        return -1;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EIO;
    }
    return descriptor;
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

int CloseDescriptor(int descriptor) {
#if defined(_WIN32)
    return _close(descriptor);
#else
    return ::close(descriptor);
#endif
}

void RemoveFile(const std::string& path) {
#if defined(_WIN32)
    _wremove(WideFromUtf8(path).c_str());
#else
    std::remove(path.c_str());
#endif
}

#if defined(_WIN32)
std::string SystemMessage(DWORD code) {
    // Wide, so that a message in the user's language reaches the UTF-8 text intact.
    wchar_t buffer[256];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, buffer, 256, nullptr);
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' ||
                          buffer[length - 1] == L'.')) {
        --length;
    }
    return length == 0 ? "error " + std::to_string(code)
                       : Utf8FromWide(std::wstring(buffer, length));
}
#endif

} // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::create(const std::string& target, std::string& error) {
    target_ = target;
    const std::filesystem::path path = PathFromUtf8(target);
    const std::string directory = Utf8FromPath(path.parent_path());
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        std::string name = TemporaryName(path.filename());
        temporary_ =
            directory.empty() ? name : Utf8FromPath(path.parent_path() / PathFromUtf8(name));
        // Registered before it exists and given up after it exists when a removal began, and
        // the open counted while under way: a stop that removes the temporaries while another
        // thread makes one, and ends the process at once, cannot miss it.
        slot_ = RegisterTemporary(temporary_);
        gOpeningTemporaries.fetch_add(1);
        descriptor_ = gRemovingTemporaries.load() ? -1 : OpenNew(temporary_);
        gOpeningTemporaries.fetch_sub(1);
        if (descriptor_ >= 0 && !gRemovingTemporaries.load()) return true;
        const int failure = descriptor_ >= 0 || gRemovingTemporaries.load() ? EINTR : errno;
        if (descriptor_ >= 0) {
            CloseDescriptor(descriptor_);
            RemoveFile(temporary_);
            descriptor_ = -1;
        }
        ReleaseTemporary(slot_);
        slot_ = -1;
        errno = failure;
        if (errno != EEXIST) break;
    }
    error = "cannot write " + Printable(target) + ": " + std::strerror(errno);
    temporary_.clear();
    return false;
}

bool OutputFile::createUnnamed(const std::string& target, std::string& error) {
#if defined(O_TMPFILE)
    // The file is put under its name through its descriptor's name in /proc, as linkat
    // takes a descriptor itself (AT_EMPTY_PATH) only from a privileged process.
    static const bool procNames = ::access("/proc/self/fd", X_OK) == 0;
    if (procNames && !gRemovingTemporaries.load()) {
        target_ = target;
        const std::string directory =
            Utf8FromPath(std::filesystem::path(PathFromUtf8(target)).parent_path());
        descriptor_ = ::open(directory.empty() ? "." : directory.c_str(),
                             O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            unnamed_ = true;
            return true;
        }
        // Not on this file system (EOPNOTSUPP, EISDIR from a kernel that lacks it), or a
        // failure that the named way reports in its own words.
    }
#endif
    return create(target, error);
}

bool OutputFile::write(std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
#if defined(_WIN32)
        const int chunk = bytes.size() > (1u << 30) ? (1 << 30) : static_cast<int>(bytes.size());
        const int done = _write(descriptor_, bytes.data(), chunk);
#else
        const ssize_t done = ::write(descriptor_, bytes.data(), bytes.size());
#endif
        if (done < 0) {
            if (errno == EINTR) continue; // a stop request arrived; the caller decides
            error = "cannot write " + Printable(target_) + ": " + std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

bool OutputFile::close(std::string& error) {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (CloseDescriptor(descriptor) != 0) {
        error = "cannot write " + Printable(target_) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

OutputFile::Commit OutputFile::commit(bool replace, std::string& error) {
    if (unnamed_) return commitUnnamed(replace, error);
    if (!close(error)) return Commit::Failed;
#if defined(_WIN32)
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing target, in one step.
    if (MoveFileExW(WideFromUtf8(temporary_).c_str(), WideFromUtf8(target_).c_str(),
                    replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
        temporary_.clear();
        ReleaseTemporary(slot_);
        slot_ = -1;
        return Commit::Done;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Commit::Exists;
    error = "cannot write " + Printable(target_) + ": " + SystemMessage(code);
    return Commit::Failed;
#else
    if (replace) {
        if (std::rename(temporary_.c_str(), target_.c_str()) == 0) {
            temporary_.clear();
            ReleaseTemporary(slot_);
            slot_ = -1;
            return Commit::Done;
        }
    } else {
        std::string why;
        const Placed placed = PlaceWithoutReplacing(
            temporary_, target_,
            [&] {
                return renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                                 RENAME_NOREPLACE);
            },
            [&] { return link(temporary_.c_str(), target_.c_str()); }, why);
        if (placed == Placed::Done) {
            temporary_.clear();
            ReleaseTemporary(slot_);
            slot_ = -1;
            return Commit::Done;
        }
        if (placed == Placed::Exists) return Commit::Exists;
        error = "cannot write " + Printable(target_) + ": " + why;
        return Commit::Failed;
    }
    error = "cannot write " + Printable(target_) + ": " + std::strerror(errno);
    return Commit::Failed;
#endif
}

// Gives the unnamed file its target's name, which linkat never takes from a file there.
// Replacing one, the file is named as a temporary first and renamed over the target, as a
// named temporary is. Closed once named: a descriptor closed first could not be named.
OutputFile::Commit OutputFile::commitUnnamed(bool replace, std::string& error) {
#if defined(O_TMPFILE)
    const std::string own = "/proc/self/fd/" + std::to_string(descriptor_);
    if (::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        unnamed_ = false;
        if (close(error)) return Commit::Done;
        // The file may not hold what was written: its name is taken back.
        RemoveFile(target_);
        return Commit::Failed;
    }
    if (errno != EEXIST) {
        error = "cannot write " + Printable(target_) + ": " + std::strerror(errno);
        return Commit::Failed;
    }
    if (!replace) return Commit::Exists;
    const std::filesystem::path path = PathFromUtf8(target_);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        const std::string temporary =
            Utf8FromPath(path.parent_path() / PathFromUtf8(TemporaryName(path.filename())));
        // As create does: a stop that removes the temporaries meanwhile cannot miss it.
        slot_ = RegisterTemporary(temporary);
        gOpeningTemporaries.fetch_add(1);
        const int linked =
            gRemovingTemporaries.load()
                ? -1
                : ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW);
        gOpeningTemporaries.fetch_sub(1);
        if (linked == 0 && !gRemovingTemporaries.load()) {
            temporary_ = temporary;
            unnamed_ = false;
            return commit(true, error);
        }
        const int failure = linked == 0 || gRemovingTemporaries.load() ? EINTR : errno;
        if (linked == 0) RemoveFile(temporary);
        ReleaseTemporary(slot_);
        slot_ = -1;
        if (failure != EEXIST) {
            error = "cannot write " + Printable(target_) + ": " + std::strerror(failure);
            return Commit::Failed;
        }
    }
    error = "cannot write " + Printable(target_) + ": " + std::strerror(EEXIST);
    return Commit::Failed;
#else
    (void)replace;
    error = "cannot write " + Printable(target_) + ": " + std::strerror(ENOSYS);
    return Commit::Failed;
#endif
}

void OutputFile::discard() {
    if (descriptor_ >= 0) CloseDescriptor(descriptor_);
    descriptor_ = -1;
    unnamed_ = false;
    if (!temporary_.empty()) RemoveFile(temporary_);
    temporary_.clear();
    ReleaseTemporary(slot_);
    slot_ = -1;
}

void RemoveTemporariesNow() { RemoveOpenTemporaries(); }

std::vector<std::string> RemoveStaleTemporaries(const std::string& directory, bool below) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    const auto look = [&](const fs::directory_entry& entry) {
        std::error_code failed;
        if (!entry.is_regular_file(failed) || entry.is_symlink(failed)) return;
        const auto pid = OwnHostTemporary(Utf8FromPath(entry.path().filename()));
        // This run's own PID is an earlier process's, as this run has made none yet.
        if (!pid || (*pid != static_cast<unsigned long>(ProcessId()) && ProcessRuns(*pid))) {
            return;
        }
        if (fs::remove(entry.path(), failed)) removed.push_back(Utf8FromPath(entry.path()));
    };
    const fs::path folder = PathFromUtf8(directory);
    if (below) {
        for (fs::recursive_directory_iterator
                 it(folder, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            look(*it);
        }
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            look(*it);
        }
    }
    return removed;
}

std::optional<int64_t> WriteTimeOf(const std::string& path) {
#if defined(_WIN32)
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                data.ftLastWriteTime.dwLowDateTime);
#else
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
#endif
}

std::optional<bool> LooksBinary(const std::string& path) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return std::nullopt;
    char bytes[kSniffBytes];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return std::memchr(bytes, '\0', got) != nullptr;
}

} // namespace wkscat
