/*
 * Turns an open sheet into JSON lines on a stream: DumpSheet writes the sheet's information
 * through DumpInfo, then pulls cells from libwks one at a time and hands each to DumpCell. Both
 * build a whole line in a string from the small formatters and print it in one call. Face names
 * and cell texts pass through the code page before they are quoted, so JsonText has only quotes,
 * backslashes and control characters to escape.
 */
#include "cell_dump.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace wksxlsxtest {

namespace {} // namespace

std::string JsonText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

std::string Quoted(std::string_view text) { return JsonText(text); }

// The shortest text that reads back as the same double, whatever the locale ("nan", "inf"
// and "-inf" as Python's float() takes them).
std::string Number(double value) {
    char buffer[64];
    // to_chars writes no terminator, so the length comes from result.ptr. The text is quoted
    // because JSON has no number for a NaN or an infinity.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Quoted(std::string_view(buffer, result.ptr - buffer));
}

std::string Whole(int64_t value) { return std::to_string(value); }

// Pairs of index and length, such as [[3,12],[5,9]]; a count of 0 gives [] without touching the
// pointer.
std::string Lengths(const wks_index_length* lengths, uint32_t count) {
    std::string out = "[";
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0) out += ",";
        out += "[" + Whole(lengths[i].index) + "," + Whole(lengths[i].length) + "]";
    }
    return out + "]";
}

std::string Face(const wks_font& font, const wkscat::CodePage& codePage) {
    // strnlen stops at the array's size, as a face that fills it would have no terminator.
    return Quoted(
        codePage.decode(std::string_view(font.face, strnlen(font.face, sizeof font.face))));
}

void DumpInfo(const wks_sheet_info& info, const wkscat::CodePage& codePage, std::FILE* out) {
    std::string line = "{\"info\":true";
    line += ",\"default_column_width\":" + Whole(info.default_column_width);
    line += ",\"default_row_height\":" + Whole(info.default_row_height);
    line += ",\"column_widths\":" + Lengths(info.column_widths, info.column_width_count);
    line += ",\"row_heights\":" + Lengths(info.row_heights, info.row_height_count);
    line += ",\"margins\":[" + Whole(info.margins[0]) + "," + Whole(info.margins[1]) + "," +
            Whole(info.margins[2]) + "," + Whole(info.margins[3]) + "]";
    line += ",\"orientation\":" + Whole(info.orientation);
    line += ",\"default_font\":" + Face(info.default_font, codePage);
    line += ",\"default_font_size\":" + Whole(info.default_font.size);
    std::fprintf(out, "%s}\n", line.c_str());
}

void DumpCell(const wks_cell& cell, const wkscat::CodePage& codePage, std::FILE* out) {
    std::string line = "{\"row\":" + Whole(cell.row) + ",\"column\":" + Whole(cell.column);
    line += ",\"type\":" + Whole(cell.type) + ",\"error\":" + Whole(cell.error);
    line += ",\"value\":" + Number(cell.value);
    line += ",\"code\":" + Whole(cell.style->format_code) +
            ",\"decimals\":" + Whole(cell.style->decimals);
    line += ",\"calendar\":" + Whole(cell.calendar) + ",\"valid\":" + Whole(cell.calendar_valid);
    line +=
        ",\"date\":[" + Whole(cell.year) + "," + Whole(cell.month) + "," + Whole(cell.day) + "]";
    line += ",\"text\":";
    // A null pointer becomes JSON null, kept apart from an empty text. The length is the cell's
    // own, so a zero byte does not end the view.
    line += cell.text != nullptr
                ? Quoted(codePage.decode(std::string_view(cell.text, cell.text_length)))
                : std::string("null");
    line += ",\"align\":" + Whole(cell.align_flags) + ",\"text_colour\":" + Whole(cell.text_colour);
    line += ",\"shade\":" + Whole(cell.style->shade_colour) +
            ",\"has_font\":" + Whole(cell.style->has_font);
    // Without a font the keys font and size are left out, so a reader must look at has_font first.
    if (cell.style->has_font != 0) {
        line += ",\"font\":" + Face(cell.style->font, codePage) +
                ",\"size\":" + Whole(cell.style->font.size);
    }
    std::fprintf(out, "%s}\n", line.c_str());
}

} // namespace

wks_status DumpSheet(wks_sheet* sheet, const wkscat::CodePage& codePage, std::FILE* out) {
    DumpInfo(*wks_get_sheet_info(sheet), codePage, out);
    // Reused by each read, so a cell has to be printed before the next one overwrites it.
    wks_cell cell;
    wks_status status;
    while ((status = wks_next_cell(sheet, &cell)) == WKS_OK) DumpCell(cell, codePage, out);
    // The first status other than WKS_OK, be it the end of the cells or a failure; lines already
    // printed stay.
    return status;
}

} // namespace wksxlsxtest
