// The locale's characters as the module sees them, for the warning that another code page
// would misread them.
#pragma once

#include <string>
#include <vector>

#include "codepage.h"

namespace wkscat {

// One line for each locale character that reaches the cells as a byte that codePage reads
// as another character: the module is given them as Windows-1252, on Windows in the
// system's ANSI code page.
std::vector<std::string> LocaleCharactersMisread(const CodePage& codePage);

} // namespace wkscat
