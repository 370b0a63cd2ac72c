// A font block of the core as wks.h gives it: the sheet's default font and each style's.
#pragma once

#include <cstring>

#include "wks.h"
#include "wksreader.h"

namespace wks {

// Copies only the fields wks_font has: the block's reserved and padding bytes (the sheet
// description leaves its last two unwritten) are never read.
inline void CopyFont(const WksFontBlock& from, wks_font* to) {
    static_assert(sizeof(to->face) == sizeof(from.faceName), "the face fields agree");
    std::memcpy(to->face, from.faceName, sizeof(to->face));
    to->face[sizeof(to->face) - 1] = '\0';
    to->size = from.size;
    std::memcpy(to->style_flags, from.styleFlags, sizeof(to->style_flags));
    to->pitch_and_family = from.pitchAndFamily;
}

} // namespace wks
