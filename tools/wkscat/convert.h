// One input file to one output text.
#pragma once

#include <string>

#include "module_loader.h"
#include "options.h"

namespace wkscat {

// Converts the file at path in the format options ask for, appending the result to out.
// False with the reason in error when the file cannot be converted; out is then unchanged.
bool ConvertFile(const ReaderModule& module, const Options& options, const std::string& path,
                 std::string& out, std::string& error);

} // namespace wkscat
