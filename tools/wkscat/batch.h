// Every input of the command line to its output, on one thread or several.
#pragma once

#include "module_loader.h"
#include "options.h"

namespace wkscat {

// Returns the exit status: 0 when every file was converted, 1 for a usage error, 2 when
// any file failed. module: the reader module to read through, null for the reader linked in.
int RunBatch(const wkshost::ReaderModule* module, const Options& options);

} // namespace wkscat
