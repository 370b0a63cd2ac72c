// The module's texts are Windows-1252 bytes; JSON and HTML need UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "utf8.h"

namespace wkscat {

// Every byte becomes one character: the five bytes the code page leaves unassigned become
// the C1 controls of the same number, so no byte is lost or replaced.
std::string Cp1252ToUtf8(std::string_view bytes);

// The character of one byte, by the same rule.
char32_t Cp1252Character(unsigned char byte);

} // namespace wkscat
