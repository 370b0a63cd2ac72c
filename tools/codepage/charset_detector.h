// The charset detector the code-page guess asks first: uchardet, Debian's on Linux and built
// from Debian's source package for Windows (scripts/build-uchardet.sh).
#pragma once

#include <string>
#include <string_view>

namespace wkscat {

// The detector's name for the charset of bytes (such as "WINDOWS-1251", "ISO-8859-1",
// "IBM852", "ASCII"), empty when it has none. False when it could not be asked (no memory
// for it).
bool DetectCharset(std::string_view bytes, std::string& charset);

} // namespace wkscat
