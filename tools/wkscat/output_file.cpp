/*
 * Writes an output through a temporary file in the target's directory. create opens it under an
 * unused name, write appends to it, and commit closes it and moves it onto the target, so they are
 * called in that order. descriptor_ and temporary_ record what the object still owns: each is
 * reset once closed or moved, and the destructor closes and deletes what remains, which is how a
 * failed or abandoned output disappears. Two free functions examine files by path, one for the
 * write time and one for a NUL byte near the start.
 */
#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

#include "file_names.h"
#include "place_output.h"
#include "printable.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace wkscat {

namespace {

// Names already taken by some other file are passed over; this many tries means something
// else is wrong.
constexpr int kTemporaryNameTries = 100;
// The most read to tell a text from a binary file.
constexpr size_t kSniffBytes = 4096;
// The most of the target's name a temporary name repeats. A name may have 255 bytes (255
// UTF-16 units on Windows), and the rest of the temporary name takes up to 32: a target
// whose name is near the longest would otherwise never be written.
constexpr size_t kTemporaryStemBytes = 200;

// name cut to at most limit bytes, never inside a UTF-8 sequence.
std::string ShortenedName(const std::string& name, size_t limit) {
    if (name.size() <= limit) return name;
    // name[end] is the first byte cut off. While it is a continuation byte the cut moves back, so
    // a split character is dropped whole: with a three-byte character at 199 to 201 and a limit of
    // 200, end becomes 199.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// Shared by every OutputFile in the process and atomic, so that threads creating outputs at once
// draw different numbers; the process id in the name keeps processes apart.
std::atomic<unsigned> gTemporaryCount{0};

int ProcessId() {
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

int OpenNew(const std::string& path) {
#if defined(_WIN32)
    // _O_BINARY keeps the C runtime from writing each \n as \r\n.
    return _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                  _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes a taken name fail with EEXIST instead of opening the file that has it.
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
    // System messages end in a full stop and a line break, which would break up the line they are
    // put into.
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
    // For out.csv in process 4711 the first name tried is ".out.csv.wkscat-4711-0.part".
    const std::string stem = "." +
                             ShortenedName(Utf8FromPath(path.filename()), kTemporaryStemBytes) +
                             ".wkscat-" + std::to_string(ProcessId());
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        std::string name = stem + "-" + std::to_string(gTemporaryCount++) + ".part";
        // The name stays in the target's own directory because a rename cannot cross file systems.
        temporary_ =
            directory.empty() ? name : Utf8FromPath(path.parent_path() / PathFromUtf8(name));
        descriptor_ = OpenNew(temporary_);
        if (descriptor_ >= 0) return true;
        // Only a taken name is worth another number. When the tries run out, errno is still EEXIST
        // and becomes the reason reported.
        if (errno != EEXIST) break;
    }
    error = "cannot write " + Printable(target) + ": " + std::strerror(errno);
    // After EEXIST this name belongs to some other file, which discard would delete if the name
    // were kept.
    temporary_.clear();
    return false;
}

bool OutputFile::write(std::string_view bytes, std::string& error) {
    // A write may take fewer bytes than it was offered, so the loop drops those taken and offers
    // the rest.
    while (!bytes.empty()) {
#if defined(_WIN32)
        // _write returns its count as an int, so larger blocks go out in pieces of 1 GiB.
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
    // Reset before the result is known: even after a failed close, discard must not close this
    // number again, as it may by then belong to another file.
    descriptor_ = -1;
    if (CloseDescriptor(descriptor) != 0) {
        error = "cannot write " + Printable(target_) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

OutputFile::Commit OutputFile::commit(bool replace, std::string& error) {
    // Some write errors surface only at the close, and a file that had one must not reach the
    // target's name.
    if (!close(error)) return Commit::Failed;
#if defined(_WIN32)
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing target, in one step.
    if (MoveFileExW(WideFromUtf8(temporary_).c_str(), WideFromUtf8(target_).c_str(),
                    replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
        temporary_.clear();
        return Commit::Done;
    }
    const DWORD code = GetLastError();
    // temporary_ stays set here and on failure, so that the destructor removes the file.
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Commit::Exists;
    error = "cannot write " + Printable(target_) + ": " + SystemMessage(code);
    return Commit::Failed;
#else
    if (replace) {
        if (std::rename(temporary_.c_str(), target_.c_str()) == 0) {
            temporary_.clear();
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
            return Commit::Done;
        }
        if (placed == Placed::Exists) return Commit::Exists;
        // The reason comes from why, since clean-up in PlaceWithoutReplacing may have changed
        // errno.
        error = "cannot write " + Printable(target_) + ": " + why;
        return Commit::Failed;
    }
    // Reached only when the replacing rename failed, with errno still from it.
    error = "cannot write " + Printable(target_) + ": " + std::strerror(errno);
    return Commit::Failed;
#endif
}

void OutputFile::discard() {
    // Closed before it is removed, because Windows does not delete a file held open this way.
    // After a successful commit neither member is set and nothing happens.
    if (descriptor_ >= 0) CloseDescriptor(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) RemoveFile(temporary_);
    temporary_.clear();
}

std::optional<int64_t> WriteTimeOf(const std::string& path) {
#if defined(_WIN32)
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    // The time comes as two 32-bit halves, the high one counting units of 2^32.
    return static_cast<int64_t>(static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                data.ftLastWriteTime.dwLowDateTime);
#else
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    // Seconds are scaled to nanoseconds, so 2 s and 5 ns give 2000000005.
    return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
#endif
}

std::optional<bool> LooksBinary(const std::string& path) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return std::nullopt;
    char bytes[kSniffBytes];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    // A short read may just be the end of a small file; only ferror tells a failure, and it must
    // be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    // Only the got bytes were filled in, so the search stops there; an empty file gives false.
    return std::memchr(bytes, '\0', got) != nullptr;
}

} // namespace wkscat
