// One input file to one output text.
#pragma once

#include <string>

#include "module_loader.h"
#include "options.h"
#include "output_buffer.h"

namespace wkscat {

enum class ConvertResult { Converted, Unreadable, Refused, OutOfMemory, Stopped, WriteFailed };

// Converts the file at path in the format options ask for, writing the result to out as it
// is made (out is flushed at the end). Unless Converted, error says why and what out has
// taken is no output, to be dropped; Stopped when a stop request came in the middle,
// WriteFailed when out's sink failed. A converted sheet may still leave a warning.
ConvertResult ConvertFile(const ReaderModule& module, const Options& options,
                          const std::string& path, OutputBuffer& out, std::string& error,
                          std::string& warning);

} // namespace wkscat
