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
    using std::runtime_error::runtime_error;
};

struct OutOfMemory : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws the exception for result, unless it is Converted.
void ThrowUnlessConverted(wkscat::SessionResult result, const std::string& error);

} // namespace wkspy
