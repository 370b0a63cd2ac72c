// One input file to one output text.
#pragma once

#include <string>

#include "module_loader.h"
#include "options.h"

namespace wkscat {

enum class ConvertResult { Converted, Unreadable, Refused, OutOfMemory, Stopped };

// Converts the file at path in the format options ask for, appending the result to out.
// Unless Converted, error says why and out is unchanged; Stopped when a stop request came
// in the middle. A converted sheet may still leave a warning.
ConvertResult ConvertFile(const ReaderModule& module, const Options& options,
                          const std::string& path, std::string& out, std::string& error,
                          std::string& warning);

} // namespace wkscat
