// How a reading that went wrong is told, the same whichever reader read the file.
#pragma once

#include <cstdint>
#include <string>

#include "host_services.h"

namespace wkscat {

// Whatever the reader made of the bytes, an input that could not be read whole is not
// converted: true, with the reason in error, when it was not.
inline bool StreamFailed(const wkshost::FileStream& file, std::string& error) {
    if (!file.readError().empty()) {
        error = "cannot read it: " + file.readError();
        return true;
    }
    if (file.overlong()) {
        error = "cannot read it: longer than the " + std::to_string(wkshost::kMaxInputBytes >> 20) +
                " MiB an input may have";
        return true;
    }
    return false;
}

// The reason a sheet read while requests for memory were refused is not converted: the
// reader leaves out what it could not keep.
inline std::string OutOfMemoryMessage(uint64_t refusals) {
    if (refusals == 0) return "out of memory";
    return "out of memory: the reader was refused memory " + std::to_string(refusals) +
           (refusals == 1 ? " time" : " times") + ", so part of the sheet would be missing";
}

// Why an input that gave no byte at all is not converted: an empty file, or nothing sent to
// standard input (a producer that failed before writing), not a sheet the reader refused.
inline std::string EmptyInputMessage(const wkshost::FileStream& file) {
    return file.standardInput() ? "standard input is empty" : "the file is empty";
}

} // namespace wkscat
