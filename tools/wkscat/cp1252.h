// The module's texts are Windows-1252 bytes; JSON and HTML need UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace wkscat {

// Every byte becomes one character: the five bytes the code page leaves unassigned become
// the C1 controls of the same number, so no byte is lost or replaced.
std::string Cp1252ToUtf8(std::string_view bytes);

// The character of one byte, by the same rule.
char32_t Cp1252Character(unsigned char byte);

// The UTF-8 of a character below U+10000 at p; returns the position after it.
inline char* PutUtf8(char* p, char32_t c) {
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | c >> 6);
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xE0 | c >> 12);
        *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

} // namespace wkscat
