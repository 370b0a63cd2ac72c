#include "output/standard_output_spool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "input/file_names.h"
#include "writers/output_buffer.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace wkscat {

namespace {

// Standard output gets a file's text only once it is complete; until then up to this much
// waits in memory, and the rest in a temporary file.
constexpr size_t kHeldForStandardOutput = size_t{8} << 20;

// A file no other process can open, removed when it is closed: in TMPDIR on POSIX, where
// users point large temporary files (tmpfile() takes /tmp, often a small tmpfs, whatever
// TMPDIR says).
std::FILE* SpillFile() {
#if defined(_WIN32)
    return std::tmpfile();
#else
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/wkscat-spill-XXXXXX";
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) return std::tmpfile();
    ::unlink(name.c_str());
    return StreamOnDescriptor(descriptor, "w+b");
#endif
}

} // namespace

StandardOutputSpool::~StandardOutputSpool() {
    if (file_ != nullptr) std::fclose(file_);
}

bool StandardOutputSpool::add(std::string_view bytes, std::string& error) {
    if (file_ == nullptr && (noFile_ || held_.size() + bytes.size() <= kHeldForStandardOutput)) {
        held_.append(bytes);
        return true;
    }
    if (file_ == nullptr) {
        file_ = SpillFile();
        if (file_ == nullptr) {
            noFile_ = true;
            held_.append(bytes);
            return true;
        }
        if (!put(held_, error)) return false;
        std::string().swap(held_);
    }
    return put(bytes, error);
}

bool StandardOutputSpool::copyTo(std::FILE* to, const std::string& name, std::string& error) {
    bool written = std::fwrite(held_.data(), 1, held_.size(), to) == held_.size();
    if (file_ != nullptr && written) {
        std::rewind(file_);
        std::unique_ptr<char[]> block(new char[kOutputBufferBytes]);
        size_t got = 0;
        while (written && (got = std::fread(block.get(), 1, kOutputBufferBytes, file_)) != 0)
            written = std::fwrite(block.get(), 1, got, to) == got;
        if (written && std::ferror(file_)) {
            error = "cannot read back the temporary file for " + name + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!written || std::fflush(to) != 0) {
        error = "cannot write to " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool StandardOutputSpool::put(std::string_view bytes, std::string& error) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    error =
        std::string("cannot write the temporary file for standard output: ") + std::strerror(errno);
    return false;
}

} // namespace wkscat
