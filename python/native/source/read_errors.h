// How a reading that failed reaches Python: a sheet the reader refuses raises NotAWorksSheet
// (a ValueError), a source that could not be read OSError, memory that ran out MemoryError.
#pragma once

#include <stdexcept>
#include <string>

#include "source/input_bytes.h"
#include "wks.h"

namespace wkspy {

struct NotAWorksSheet : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct UnreadableSource : std::runtime_error {
    // errorNumber: the system's errno for a failed read, 0 when it gave none.
    explicit UnreadableSource(const std::string& what, int errorNumber = 0)
        : std::runtime_error(what), errorNumber(errorNumber) {}
    int errorNumber;
};

struct OutOfMemory : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws what status means for a reading of input; errorNumber is libwks's for a failed
// read. A Python exception that stopped the read (Ctrl-C) is thrown as it is.
[[noreturn]] void ThrowForStatus(wks_status status, int errorNumber, const InputBytes& input);

} // namespace wkspy
