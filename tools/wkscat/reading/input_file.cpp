#include "reading/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "input/file_names.h"
#include "system/stop_signal.h"

namespace wkscat {

#if defined(_WIN32)
// A read of a pipe hears a stop request through CancellableRead where one is made.
InputFile::InputFile() : FileStream(nullptr) {}
#else
InputFile::InputFile() : FileStream(&WaitReadable) {}
#endif

bool InputFile::open(const std::string& path, std::string& error) {
    if (path == "-") {
        // main has put standard input in binary mode.
        adoptStandardInput();
        return true;
    }
    std::FILE* file = OpenInput(path);
    if (file == nullptr && errno == EISDIR) {
        error = "cannot read it: it is a directory";
        return false;
    }
    if (file == nullptr) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    // The module reads in blocks of 20 KiB, an input that cannot rewind is kept in blocks of
    // 1 MiB: a stdio buffer in between would only split each read in two and copy it again.
    std::setvbuf(file, nullptr, _IONBF, 0);
    adopt(file);
    return true;
}

} // namespace wkscat
