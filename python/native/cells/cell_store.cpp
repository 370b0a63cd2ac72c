/*
 * Holds cells in fixed-size blocks, with their texts kept apart and equal styles stored once under
 * a number. Adding a cell first settles its style number, by a small table of recently used styles
 * and then by a map over the style's bytes, and then fills the next free record. Clearing drops
 * cells and texts but keeps the styles, so a style number means the same from one batch to the
 * next.
 */
#include "cells/cell_store.h"

#include <cstring>
#include <stdexcept>

namespace wkspy {

namespace {

// 29 February 2024 packs to 20240229 and 13:05:09 to 130509. Midnight packs to 0, the same as no
// valid value, so readers must test calendarValid and not the number.
uint32_t CalendarFieldsOf(const wks_cell& cell) {
    if (cell.calendar_valid == 0) return 0;
    if (cell.calendar == WKS_CALENDAR_DATE) {
        return static_cast<uint32_t>(cell.year * 10000 + cell.month * 100 + cell.day);
    }
    return static_cast<uint32_t>(cell.hour * 10000 + cell.minute * 100 + cell.second);
}

} // namespace

void CellStore::add(const wks_cell& cell) {
    // The second test matters after clear(), which keeps the first block: size_ is 0 again, but a
    // block is already there to be refilled.
    if (size_ % kCellsPerBlock == 0 && size_ / kCellsPerBlock == blocks_.size()) {
        blocks_.emplace_back(new StoredCell[kCellsPerBlock]);
    }
    // Taken before the record is touched, since styleOf may throw when the styles are full.
    const uint32_t style = styleOf(cell);
    StoredCell& stored = blocks_[size_ / kCellsPerBlock][size_ % kCellsPerBlock];
    stored.value = cell.value;
    stored.text = cell.text != nullptr ? texts_.keep(cell.text, cell.text_length) : kNoText;
    stored.column = cell.column;
    stored.row = cell.row;
    stored.style = style;
    stored.type = static_cast<uint32_t>(cell.type) & 7u;
    stored.error = static_cast<uint32_t>(cell.error) & 3u;
    stored.calendar = static_cast<uint32_t>(cell.calendar) & 3u;
    stored.calendarValid = cell.calendar_valid != 0 ? 1u : 0u;
    stored.calendarFields = CalendarFieldsOf(cell);
    // Counted last, so a cell whose style or text could not be kept is never part of the store.
    ++size_;
}

void CellStore::clear() {
    size_ = 0;
    // One block stays allocated for the next batch to reuse.
    if (blocks_.size() > 1) blocks_.resize(1);
    texts_.clear();
}

bool CellStore::text(const StoredCell& cell, std::string_view& out) const {
    // out is left as it was when the cell has no text.
    if (cell.text == kNoText) return false;
    out = texts_.text(cell.text);
    return true;
}

namespace {

// The face is compared up to its NUL and over one byte less than the array, matching what styleOf
// copies; a longer comparison would never match a face that fills the array.
bool SameFont(const wks_font& font, const StoredStyle& style) {
    return font.size == style.font.size && font.pitch_and_family == style.font.pitch_and_family &&
           std::memcmp(font.style_flags, style.font.style_flags, sizeof font.style_flags) == 0 &&
           std::strncmp(font.face, style.font.face, sizeof font.face - 1) == 0;
}

// Whether cell's style is style, field by field: most cells share the one before theirs,
// and this is asked of every cell.
bool HasStyle(const wks_cell& cell, const StoredStyle& style) {
    if (cell.style->format_code != style.formatCode || cell.style->decimals != style.decimals ||
        cell.text_colour != style.textColour || cell.style->shade_colour != style.shadeColour ||
        cell.align_flags != style.alignFlags ||
        (cell.style->has_border != 0) != (style.hasBorder != 0) ||
        (cell.style->has_font != 0) != (style.hasFont != 0)) {
        return false;
    }
    // Borders and font are compared only where the flags say they are present, because otherwise
    // the cell's fields mean nothing.
    if (cell.style->has_border != 0) {
        for (size_t side = 0; side < 4; ++side) {
            if (cell.style->borders[side].style != style.borders[side].style ||
                cell.style->borders[side].colour != style.borders[side].colour) {
                return false;
            }
        }
    }
    return cell.style->has_font == 0 || SameFont(cell.style->font, style);
}

// Only a hint: HasStyle confirms the match, so a collision costs a map lookup and not a wrong
// style. Styles that differ only in face or border details share a slot and displace each other.
size_t RecentSlot(const wks_cell& cell, size_t slots) {
    const uint64_t mixed =
        static_cast<uint64_t>(static_cast<uint32_t>(cell.style->format_code)) * 31 +
        cell.style->decimals * 7 + cell.align_flags * 131 + cell.text_colour * 3 +
        cell.style->shade_colour +
        // The font is meaningful only where has_font says so.
        static_cast<uint64_t>(cell.style->has_font != 0 ? cell.style->font.size : 0) * 17 +
        static_cast<uint64_t>(cell.style->has_border) * 5;
    // The shift leaves the top six bits, 0 to 63, before the remainder.
    return static_cast<size_t>((mixed * 0x9E3779B97F4A7C15ull) >> 58) % slots;
}

} // namespace

// Padding bytes are hashed too, so a style must be zeroed before its fields are set, as styleOf
// does; the same holds for the byte comparison below.
size_t StyleBytesHash::operator()(const StoredStyle& style) const {
    // FNV-1a over the bytes.
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&style);
    for (size_t i = 0; i < sizeof style; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return static_cast<size_t>(hash);
}

bool StyleBytesEqual::operator()(const StoredStyle& a, const StoredStyle& b) const {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

CellStore::CellStore() {
    // Style numbers start at 0, so zero could not mark an empty slot.
    for (uint32_t& slot : recentStyles_) slot = UINT32_MAX;
}

uint32_t CellStore::styleOf(const wks_cell& cell) {
    const size_t slot = RecentSlot(cell, kRecentStyles);
    const uint32_t recent = recentStyles_[slot];
    if (recent != UINT32_MAX && HasStyle(cell, styles_[recent])) return recent;
    StoredStyle style;
    // Clears padding and the fields left unset when there is no border or font; otherwise equal
    // styles could differ in bytes and be stored twice.
    std::memset(&style, 0, sizeof style);
    style.formatCode = cell.style->format_code;
    style.decimals = cell.style->decimals;
    style.textColour = cell.text_colour;
    style.shadeColour = cell.style->shade_colour;
    style.alignFlags = cell.align_flags;
    style.hasBorder = cell.style->has_border != 0 ? 1 : 0;
    style.hasFont = cell.style->has_font != 0 ? 1 : 0;
    if (style.hasBorder != 0) {
        for (size_t side = 0; side < 4; ++side) {
            style.borders[side].style = cell.style->borders[side].style;
            style.borders[side].colour = cell.style->borders[side].colour;
        }
    }
    if (style.hasFont != 0) {
        // Up to its NUL only: what follows it is no part of the name.
        const void* end = std::memchr(cell.style->font.face, '\0', sizeof cell.style->font.face);
        // Without a NUL, one byte less is copied, so the zeroed last byte ends the stored name.
        const size_t length = end != nullptr ? static_cast<const char*>(end) - cell.style->font.face
                                             : sizeof cell.style->font.face - 1;
        std::memcpy(style.font.face, cell.style->font.face, length);
        style.font.size = cell.style->font.size;
        std::memcpy(style.font.style_flags, cell.style->font.style_flags,
                    sizeof style.font.style_flags);
        style.font.pitch_and_family = cell.style->font.pitch_and_family;
    }
    auto found = styleIndex_.find(style);
    if (found == styleIndex_.end()) {
        // Reached only for a style not yet held, so cells with known styles are still accepted
        // when the store is full.
        if (styles_.size() == kMaxStyles) throw std::length_error("more cell styles than held");
        styles_.push_back(style);
        // The number is the style's position in styles_: the first gets 0, the second 1.
        found = styleIndex_.emplace(style, static_cast<uint32_t>(styles_.size() - 1)).first;
    }
    recentStyles_[slot] = found->second;
    return found->second;
}

} // namespace wkspy
