// A copy of a length known only at run time, for the texts of one cell: most are a few
// characters, for which the library's memcpy costs a call, its own dispatch and a return
// around a move or two. Up to kShortCopyLength bytes are moved here in at most two
// overlapping fixed-size moves, each lying wholly inside the length copied; longer ones go to
// the library.
#pragma once

#include <cstdint>
#include <cstring>

namespace wks {

// The longest copy made by hand: two overlapping moves of eight bytes.
constexpr uint32_t kShortCopyLength = 16;

// Copies length bytes from from to to; the two do not overlap.
inline void CopyShort(char* to, const char* from, uint32_t length) {
    if (length >= 8) {
        if (length > kShortCopyLength) {
            std::memcpy(to, from, length);
            return;
        }
        // The first eight and the last eight, which overlap when length is under 16.
        std::memcpy(to, from, 8);
        std::memcpy(to + length - 8, from + length - 8, 8);
        return;
    }
    if (length >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + length - 4, from + length - 4, 4);
        return;
    }
    // One to three bytes: the first, the last and the middle one, which may be either.
    if (length != 0) {
        to[0] = from[0];
        to[length - 1] = from[length - 1];
        to[length / 2] = from[length / 2];
    }
}

} // namespace wks
