// How a reading that did not convert reaches Python: a sheet the reader refuses raises
// NotAWorksSheet (a ValueError), a source that could not be read OSError, a heap that ran out
// MemoryError.
#pragma once

#include <stdexcept>
#include <string>

#include "sheet_session.h"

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

// Throws the exception for result, unless it is Converted; errorNumber is the errno of a
// failed read.
void ThrowUnlessConverted(wkscat::SessionResult result, const std::string& error,
                          int errorNumber = 0);

} // namespace wkspy
