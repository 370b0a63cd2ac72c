#include "file_name.h"

#include <cstdint>

namespace wkscat {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the well-formed sequence that starts at text[at], or 0 when there is none;
// *taken is how many bytes the ill-formed part there spans (at least one).
size_t SequenceAt(std::string_view text, size_t at, size_t* taken) {
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    *taken = 1;
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the second byte's range, narrower after some leads
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return 0;
        const uint8_t next = static_cast<uint8_t>(text[at + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
        *taken = i + 1;
    }
    return length;
}

} // namespace

size_t Utf8SequenceAt(std::string_view text, size_t at) {
    size_t taken = 0;
    return SequenceAt(text, at, &taken);
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t taken = 0;
        const size_t length = SequenceAt(text, at, &taken);
        if (length != 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out += kReplacement;
            at += taken;
        }
    }
    return out;
}

std::string DisplayName(std::string_view path) {
#if defined(_WIN32)
    const size_t slash = path.find_last_of("/\\:");
#else
    const size_t slash = path.rfind('/');
#endif
    return ValidUtf8(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace wkscat
