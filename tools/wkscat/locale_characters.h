// The locale's characters as the module sees them, for the warning that another code page
// would misread them.
#pragma once

#include <string>
#include <vector>

#include "codepage.h"

namespace wkscat {

// One line for each locale character that reaches the cells as a Windows-1252 byte that
// codePage reads as another character; none for Windows-1252 itself.
std::vector<std::string> LocaleCharactersMisread(const CodePage& codePage);

} // namespace wkscat
