// The module's texts are Windows-1252 bytes; JSON and HTML need UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace wkscat {

// Every byte becomes one character: the five bytes the code page leaves unassigned become
// the C1 controls of the same number, so no byte is lost or replaced.
std::string Cp1252ToUtf8(std::string_view bytes);

} // namespace wkscat
