// Where each input's output goes in a directory of outputs.
#pragma once

#include <optional>
#include <string>

#include "options.h"

namespace wkscat {

// The output path of input under options.output: its base name, or with options.relative
// its whole path below the directory; the format's extension either way. Nothing, with the
// reason in error, when the input has no place there.
std::optional<std::string> OutputNameFor(const std::string& input, const Options& options,
                                         std::string& error);

// The name two outputs or inputs share exactly when they are the same file (as far as the
// names tell: the file system's case rules on Windows, links followed).
std::string FileKey(const std::string& path);

} // namespace wkscat
