#include "cp1252.h"

#include "resources/windows_1252.h"

namespace wkscat {

// A byte the code page leaves unassigned stands for the C1 control of the same number.
char32_t Cp1252Character(unsigned char byte) {
    if (byte < wks::kWindows1252HighFirst ||
        byte >= wks::kWindows1252HighFirst + wks::kWindows1252HighCount) {
        return byte;
    }
    const char16_t assigned = wks::kWindows1252High[byte - wks::kWindows1252HighFirst];
    return assigned != 0 ? assigned : byte;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        AppendUtf8(out, Cp1252Character(static_cast<unsigned char>(byte)));
    }
    return out;
}

} // namespace wkscat
