#include "input/printable.h"

#include "file_name.h"

namespace wkscat {

std::string Printable(std::string_view name) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(name.size());
    const auto escape = [&text](unsigned char byte) {
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    };
    for (size_t at = 0; at < name.size(); ++at) {
        const char c = name[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // C1 controls (CSI, NEL, ...) act in terminals as UTF-8, and as a byte alone in
            // those of 8-bit character sets; the rest passes as the name has it.
            const size_t length = Utf8SequenceAt(name, at);
            if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0) {
                escape(byte);
                escape(static_cast<unsigned char>(name[++at]));
            } else if (length == 0 && byte < 0xA0) {
                escape(byte);
            } else {
                const size_t run = length == 0 ? 1 : length;
                text.append(name.substr(at, run));
                at += run - 1;
            }
        } else if (byte >= 0x20 && byte != 0x7F) {
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else {
            escape(byte);
        }
    }
    return text;
}

} // namespace wkscat
