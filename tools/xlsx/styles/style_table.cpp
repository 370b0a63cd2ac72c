/*
 * Numbers distinct CellStyles, then builds one libxlsxwriter format for each. numberOf runs while
 * the cells are read and addFormats after the last of them, since a style first seen later would
 * have no entry in the returned vector. Apply and SetBorders set only what a style asks for and
 * leave the rest at the new format's defaults.
 */
#include "styles/style_table.h"

namespace wksxlsx {

namespace {

void SetBorders(lxw_format* format, const CellStyle& style) {
    using SetStyle = void (*)(lxw_format*, uint8_t);
    using SetColour = void (*)(lxw_format*, lxw_color_t);
    // In the module's order of the sides.
    static const SetStyle kStyles[kSides] = {format_set_top, format_set_bottom, format_set_left,
                                             format_set_right};
    static const SetColour kColours[kSides] = {format_set_top_color, format_set_bottom_color,
                                               format_set_left_color, format_set_right_color};
    for (int side = 0; side < kSides; ++side) {
        // A colour without a line draws nothing, so the side is skipped whole; a line without a
        // colour keeps the library's default.
        if (style.borderStyles[side] == LXW_BORDER_NONE) continue;
        kStyles[side](format, style.borderStyles[side]);
        if (style.borderColours[side] != kNoColour) {
            kColours[side](format, style.borderColours[side]);
        }
    }
}

void Apply(lxw_format* format, const CellStyle& style) {
    if (!style.numberFormat.empty()) format_set_num_format(format, style.numberFormat.c_str());
    if (!style.fontFace.empty()) format_set_font_name(format, style.fontFace.c_str());
    if (style.fontPoints != 0) format_set_font_size(format, style.fontPoints);
    if (style.bold) format_set_bold(format);
    if (style.italic) format_set_italic(format);
    if (style.underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
    if (style.strikeOut) format_set_font_strikeout(format);
    if (style.fontColour != kNoColour) format_set_font_color(format, style.fontColour);
    if (style.shade != kNoColour) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, style.shade);
    }
    SetBorders(format, style);
    if (style.horizontal != LXW_ALIGN_NONE) format_set_align(format, style.horizontal);
    // format_set_align files a code as horizontal or vertical by its value, so this second call
    // leaves the horizontal one in place.
    if (style.vertical != 0) format_set_align(format, style.vertical);
    if (style.wrap) format_set_text_wrap(format);
}

} // namespace

uint32_t StyleTable::numberOf(const CellStyle& style) {
    // size() still counts only the styles before this one, so a new number equals the index its
    // pointer gets in order_: 0 for the first style, 1 for the second.
    const auto [at, added] = numbers_.try_emplace(style, size());
    if (added) order_.push_back(&at->first);
    return at->second;
}

std::vector<lxw_format*> StyleTable::addFormats(lxw_workbook* workbook) const {
    std::vector<lxw_format*> formats;
    formats.reserve(order_.size());
    for (const CellStyle* style : order_) {
        lxw_format* format = workbook_add_format(workbook);
        if (format != nullptr) Apply(format, *style);
        // A null is kept too, so that later formats still sit at their styles' numbers.
        formats.push_back(format);
    }
    return formats;
}

} // namespace wksxlsx
