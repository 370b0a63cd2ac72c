// One self-contained page that draws the sheet as the file describes it.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "codepage.h"
#include "sheet_writer.h"

namespace wkscat {

namespace {

// Length units of the element stream: a default column of 960 holds 10 characters, a
// default row of 240 is 12 points.
constexpr double kUnitsPerCharacter = 96.0;
// Row heights are divided by this to give CSS points: the default 240 / 20 is 12pt.
constexpr double kUnitsPerPoint = 20.0;
// A cell whose shade colour has this value gets no background rule, so what lies behind it shows
// through.
constexpr uint32_t kNoColour = 0xFFFFFFFF;
// A bigger font only makes its row taller than any screen.
constexpr uint32_t kMaxFontPoints = 400;
constexpr char kRowHeaderWidth[] = "40px";

// Bits of the alignment word.
constexpr uint32_t kVerticalMask = 0x03, kVerticalTop = 0x01, kVerticalMiddle = 0x03;
// Left is both bits of the mask, 0x04 and 0x08 together, so the masked field must be compared as a
// whole: testing the centre or right bit alone would also match left.
constexpr uint32_t kHorizontalMask = 0x0C, kHorizontalLeft = 0x0C, kHorizontalCentre = 0x04,
                   kHorizontalRight = 0x08;
// Centre across needs both of its bits, since 0x80 alone means general alignment.
constexpr uint32_t kJustify = 0x10, kWrap = 0x20, kCentreAcross = 0xC0;

// Four significant digits, trailing zeros dropped: 1000 / 96 is written 10.42 and 960 / 96 is
// written 10.
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

// Both quote marks are escaped too, so the result fits an attribute value as well as element text.
// Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole.
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\t': case '\n': case '\r': out += c; break;
        default:
            // Other controls have no place in a page: they show as the replacement mark.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                // The UTF-8 bytes of U+FFFD.
                out += "\xEF\xBF\xBD";
            } else {
                out += c;
            }
        }
    }
}

// Columns count from 1 and the letters have no zero digit, hence the column - 1 at each step. For
// 28, 27 % 26 gives B and 27 / 26 leaves 1, which gives A in front: AB. Column 26 gives Z and
// stops; column 256 gives IV; 0 gives an empty string.
std::string ColumnLetters(uint32_t column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return letters;
}

// The order of the tests is the precedence: centre across wins over justify, and justify over the
// two-bit horizontal field.
const char* HorizontalAlignment(uint32_t align) {
    if ((align & kCentreAcross) == kCentreAcross) return "center";
    if ((align & kJustify) != 0) return "justify";
    switch (align & kHorizontalMask) {
    case kHorizontalCentre: return "center";
    case kHorizontalRight: return "right";
    case kHorizontalLeft: return "left";
    default: return "left"; // 0x80 alone, general: left for text
    }
}

// Middle is both bits set, so the field is compared whole. The values 0 and 2 fall to bottom,
// which is also the style sheet's default for a cell.
const char* VerticalAlignment(uint32_t align) {
    switch (align & kVerticalMask) {
    case kVerticalTop: return "top";
    case kVerticalMiddle: return "middle";
    default: return "bottom";
    }
}

// CSS of one border style number.
const char* BorderCss(uint8_t style) {
    // Style 0, no border, is skipped by CellCss before it gets here; a number not listed draws as
    // a thin solid line.
    switch (style) {
    case 2: return "2px solid";
    case 5: return "1px dotted";
    case 6: return "3px solid";
    case 7: return "3px double";
    case 8: return "1px dashed";
    default: return "1px solid";
    }
}

// The high four bits hold the family and the low two the pitch. 0x12 is serif; 0x01 names no
// family but has fixed pitch, so it becomes monospace.
const char* GenericFamily(uint8_t pitchAndFamily) {
    switch (pitchAndFamily >> 4) {
    case 1: return "serif";
    case 2: return "sans-serif";
    case 3: return "monospace";
    case 4: return "cursive";
    case 5: return "fantasy";
    default: return (pitchAndFamily & 3) == 1 ? "monospace" : "sans-serif";
    }
}

// The face name as a CSS string: only the characters a face name needs survive, so that
// nothing in the file can end the string, the rule or the attribute.
std::string FaceCss(const WksFontBlock& font, const CodePage& codePage) {
    // The name is filtered after decoding, and bytes from 0x80 up are kept so that a name outside
    // ASCII stays readable.
    std::string face;
    for (const char c : codePage.decode(FaceName(font))) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.') face += c;
    }
    std::string css;
    // A name with nothing left after the filter is omitted, and the generic family stands alone.
    if (!face.empty()) css = "'" + face + "',";
    return css + GenericFamily(font.pitchAndFamily);
}

std::string FontCss(const WksFontBlock& font, const CodePage& codePage) {
    std::string css = "font-family:" + FaceCss(font, codePage) + ";";
    // Without a size the cell inherits the table's.
    if (font.size != 0) {
        css += "font-size:" + std::to_string(font.size < kMaxFontPoints ? font.size : kMaxFontPoints) +
               "pt;";
    }
    // The normal values are written out because a cell inherits from the table, whose own font may
    // be bold or italic.
    css += font.styleFlags[0] != 0 ? "font-weight:bold;" : "font-weight:normal;";
    css += font.styleFlags[1] != 0 ? "font-style:italic;" : "font-style:normal;";
    std::string decoration;
    if (font.styleFlags[2] != 0) decoration += " underline";
    if (font.styleFlags[3] != 0) decoration += " line-through";
    // Each decoration was added with a space in front; substr drops the first one.
    css += "text-decoration:" + (decoration.empty() ? std::string("none") : decoration.substr(1)) + ";";
    return css;
}

// The text is also the key by which classOf shares classes, so it must depend only on the cell's
// looks, with its parts in a fixed order.
std::string CellCss(const WksCell& cell, const CodePage& codePage) {
    const uint32_t align = cell.alignFlags;
    std::string css = std::string("text-align:") + HorizontalAlignment(align) +
                      ";vertical-align:" + VerticalAlignment(align) + ";";
    if ((align & kWrap) != 0) css += "white-space:pre-wrap;";
    if (cell.hasFont != 0) css += FontCss(cell.fontBlock, codePage);
    css += "color:" + ColourText(cell.textColour) + ";";
    if (cell.shadeColour != kNoColour) css += "background-color:" + ColourText(cell.shadeColour) + ";";
    if (cell.hasBorder != 0) {
        // The order of the cell's borders array, which is not the top, right, bottom, left order
        // of CSS shorthands.
        static const char* const kSides[4] = {"top", "bottom", "left", "right"};
        for (int side = 0; side < 4; ++side) {
            const WksBorder& border = cell.borders[side];
            if (border.style == 0) continue;
            css += std::string("border-") + kSides[side] + ":" + BorderCss(border.style) + " " +
                   ColourText(border.colour) + ";";
        }
    }
    return css;
}

// Elements are only stored as they arrive; nothing is written until finish, so sizes and sheet
// settings may come before or after the cells they affect.
class HtmlWriter : public SheetWriter {
  public:
    // The code page is kept by reference and must outlive the writer.
    HtmlWriter(std::string title, const CodePage& codePage)
        : title_(std::move(title)), codePage_(codePage) {
        // Until the sheet's own description arrives.
        sheet_.defaultColumnWidth = 960;
        sheet_.defaultRowHeight = 240;
    }

    void add(const Element& element) override {
        switch (element.raw.kind) {
        // Replaces the whole description, the two default sizes included.
        case WKS_ELEMENT_SHEET_INFO: sheet_ = element.raw.sheet; break;
        case WKS_ELEMENT_COLUMN_WIDTH: widths_[element.raw.column.index] = element.raw.column.width; break;
        case WKS_ELEMENT_ROW_HEIGHT: heights_[element.raw.row.index] = element.raw.row.height; break;
        default: grid_.add(element);
        }
    }

    void finish(std::string& out) override {
        std::string body;
        // The table must be built before the style sheet, although it comes later in the page:
        // building it fills classes_ and totalWidth_, which appendStyleSheet reads.
        appendTable(body);
        out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
        AppendEscaped(out, title_);
        out += "</title>\n<style>\n";
        appendStyleSheet(out);
        out += "</style></head>\n<body>\n";
        out += body;
        out += "</body></html>\n";
    }

  private:
    // Cells with the same CSS share one class, numbered s1, s2 and so on in the order first met,
    // which keeps the page small.
    std::string classOf(const WksCell& cell) {
        const std::string css = CellCss(cell, codePage_);
        const auto found = classes_.find(css);
        if (found != classes_.end()) return found->second;
        const std::string name = "s" + std::to_string(classes_.size() + 1);
        classes_.emplace(css, name);
        return name;
    }

    uint32_t widthOf(uint32_t column) const {
        const auto found = widths_.find(column);
        return found != widths_.end() ? found->second : sheet_.defaultColumnWidth;
    }
    uint32_t heightOf(uint32_t row) const {
        const auto found = heights_.find(row);
        return found != heights_.end() ? found->second : sheet_.defaultRowHeight;
    }

    void appendStyleSheet(std::string& out) const {
        out += "body{margin:8px;background:#ffffff}\n";
        out += "table.sheet{border-collapse:collapse;table-layout:fixed;width:calc(";
        out += kRowHeaderWidth;
        // The sum of the column widths: two default columns make 1920 / 96, or 20ch, beside the
        // row header.
        out += " + " + Number(totalWidth_ / kUnitsPerCharacter) + "ch);color:#000000;";
        out += sheet_.hasFont != 0 ? FontCss(sheet_.fontBlock, codePage_)
                                   : std::string("font-family:serif;");
        out += "}\n";
        out += "table.sheet td{padding:0 2px;overflow:hidden;white-space:nowrap;"
               "text-align:left;vertical-align:bottom}\n";
        out += "table.sheet th{background:#e8e8e8;border:1px solid #b4b4b4;color:#404040;"
               "font:normal 9pt sans-serif;text-align:center;padding:0;overflow:hidden}\n";
        // Ordered by name so that the page is the same for the same sheet.
        std::map<std::string, std::string> byName;
        // Text order puts s10 before s2; this is harmless, as each cell carries a single class.
        for (const auto& [css, name] : classes_) byName.emplace(name, css);
        // As specific as the defaults above, so that a cell's own style wins.
        for (const auto& [name, css] : byName) out += "table.sheet td." + name + "{" + css + "}\n";
    }

    void appendTable(std::string& out) {
        const uint32_t columns = grid_.columns(), rows = grid_.rows();
        // Starts afresh so that a second call would not count the columns twice.
        totalWidth_ = 0;
        out += "<table class=\"sheet\"><colgroup><col style=\"width:";
        out += kRowHeaderWidth;
        out += "\">";
        for (uint32_t column = 1; column <= columns; ++column) {
            totalWidth_ += widthOf(column);
            out += "<col style=\"width:" + Number(widthOf(column) / kUnitsPerCharacter) + "ch\">";
        }
        out += "</colgroup>\n<thead><tr><th></th>";
        for (uint32_t column = 1; column <= columns; ++column) {
            out += "<th>" + ColumnLetters(column) + "</th>";
        }
        out += "</tr></thead>\n<tbody>\n";
        // A row without cells is still drawn, as its number and one span over the columns, so
        // later rows keep their place.
        for (uint32_t row = 1; row <= rows; ++row) {
            out += "<tr style=\"height:" + Number(heightOf(row) / kUnitsPerPoint) + "pt\"><th>" +
                   std::to_string(row) + "</th>";
            uint32_t emptyRun = 0; // columns without a cell, drawn as one span
            for (uint32_t column = 1; column <= columns; ++column) {
                const Element* element = grid_.at(row, column);
                if (element == nullptr) {
                    ++emptyRun;
                    continue;
                }
                // The gap must be written before the cell to keep it in its column: with cells in
                // columns 1 and 4, a span of 2 goes in front of the second.
                appendEmpty(out, emptyRun);
                emptyRun = 0;
                // A cell without text still gets its element and class, so its shading and borders
                // show.
                out += "<td class=\"" + classOf(element->raw.cell) + "\">";
                if (element->hasText) AppendEscaped(out, codePage_.decode(element->text));
                out += "</td>";
            }
            // Fills the row out to the last column.
            appendEmpty(out, emptyRun);
            out += "</tr>\n";
        }
        out += "</tbody></table>\n";
    }

    static void appendEmpty(std::string& out, uint32_t run) {
        if (run == 0) return;
        out += run == 1 ? "<td></td>" : "<td colspan=\"" + std::to_string(run) + "\"></td>";
    }

    std::string title_;
    const CodePage& codePage_;
    WksSheetInfo sheet_{};
    // Keyed by the same numbers, from 1, as the grid's columns and rows; those absent take the
    // sheet's default.
    std::map<uint32_t, uint32_t> widths_, heights_;
    CellGrid grid_;
    std::map<std::string, std::string> classes_; // css -> class name
    uint64_t totalWidth_ = 0;
};

} // namespace

std::unique_ptr<SheetWriter> MakeHtmlWriter(const std::string& title, const CodePage& codePage) {
    return std::make_unique<HtmlWriter>(title, codePage);
}

} // namespace wkscat
