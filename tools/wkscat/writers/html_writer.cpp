// One self-contained page that draws the sheet as a spreadsheet program shows it.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "codepage.h"
#include "file_name.h"
#include "wks.h"
#include "writers/cell_table.h"
#include "writers/html_page.h"
#include "writers/sheet_writer.h"

namespace wkscat {

namespace {

// Length units of the element stream: a default column of 960 holds 10 characters, a
// default row of 240 is 12 points.
constexpr double kUnitsPerCharacter = 96.0;
constexpr uint32_t kUnitsPerPoint = 20;
constexpr uint32_t kNoColour = 0xFFFFFFFF;
// The tallest row and the biggest font spreadsheet programs allow: a file may ask for rows
// of 1638 points, which only draws one row over several screens.
constexpr uint32_t kMaxPoints = 409;
constexpr uint32_t kMaxRowUnits = kMaxPoints * kUnitsPerPoint;
// The size the page's default font has when the sheet names none.
constexpr uint32_t kDefaultFontPoints = 12;
constexpr char kRowHeaderWidth[] = "40px";
constexpr char kGridColour[] = "#d9d9d9";
// The widest characters of a font are about twice its '0', the width of a ch: a text of n
// characters may need 2n ch, and one that could be wider than its room may be cut.
constexpr double kWidestCharacterInCh = 2.0;

// Bits of the alignment word.
constexpr uint32_t kVerticalMask = 0x03, kVerticalTop = 0x01, kVerticalMiddle = 0x03;
constexpr uint32_t kHorizontalMask = 0x0C, kHorizontalLeft = 0x0C, kHorizontalCentre = 0x04,
                   kHorizontalRight = 0x08;
constexpr uint32_t kJustify = 0x10, kWrap = 0x20, kCentreAcross = 0xC0;
// The word of a cell without a style: general alignment in every group, which the element
// gives as a text's (left). A number of it is drawn right-aligned, as spreadsheet programs
// draw a general number.
constexpr uint16_t kUnstyledAlign = 0x8E;
constexpr uint16_t kUnstyledNumberAlign = (kUnstyledAlign & ~kHorizontalMask) | kHorizontalRight;

enum class Horizontal { Left, Centre, Right, Justify };

// CSS reads only a point as the decimal mark, whatever the user's locale would write, so no
// number of the page goes through the C library's formatting.
// The table goes straight into the output buffer, whose appends are inline: a literal is
// copied as the few bytes it is. The style sheet before it is built in a string.
template <typename Out> void Put(Out& out, std::string_view text) {
    out.append(text.data(), text.size());
}
template <typename Out> void Put(Out& out, char c) { out.append(&c, 1); }

// The table writes a few numbers a cell: they go straight onto the page, with no string of
// their own.
template <typename Out> void AppendNumber(Out& out, double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (error != std::errc()) {
        Put(out, '0');
        return;
    }
    char* last = end;
    if (std::find(buffer, last, '.') != last) {
        while (last[-1] == '0') --last;
        if (last[-1] == '.') --last;
    }
    out.append(buffer, static_cast<size_t>(last - buffer));
}

std::string Number(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

// A row's height in points, held to what spreadsheet programs allow.
template <typename Out> void AppendRowPoints(Out& out, uint32_t units) {
    AppendNumber(out, static_cast<double>(std::min(units, kMaxRowUnits)) / kUnitsPerPoint);
}

std::string RowPoints(uint32_t units) {
    std::string text;
    AppendRowPoints(text, units);
    return text;
}

template <typename Out> void AppendWhole(Out& out, uint64_t value) {
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, static_cast<size_t>(end - buffer));
}

std::string Whole(uint64_t value) {
    std::string text;
    AppendWhole(text, value);
    return text;
}

// Whether a byte goes into the page as it is: the escaping below leaves most bytes alone,
// and a run of them is copied at once.
struct PageBytes {
    bool plain[256] = {};
    constexpr PageBytes() {
        for (int b = 0x20; b < 0x100; ++b) {
            plain[b] = b != '&' && b != '<' && b != '>' && b != '"' && b != '\'' && b != 0x7F;
        }
        // Line ends stay as they are unless the text is kept to one line.
        plain[static_cast<unsigned char>('\t')] = true;
    }
};
constexpr PageBytes kPageBytes;

// The text as the page holds it; oneLine shows each line end in it as a space, for a text
// that does not wrap.
template <typename Out> void AppendEscaped(Out& out, std::string_view text, bool oneLine = false) {
    const char* next = text.data();
    const char* const end = next + text.size();
    for (;;) {
        // A plain run, found by the tightest loop there is, then the byte that ends it.
        const char* const run = next;
        while (next != end && kPageBytes.plain[static_cast<unsigned char>(*next)]) ++next;
        out.append(run, static_cast<size_t>(next - run));
        if (next == end) return;
        const char c = *next++;
        switch (c) {
        case '&': Put(out, "&amp;"); break;
        case '<': Put(out, "&lt;"); break;
        case '>': Put(out, "&gt;"); break;
        case '"': Put(out, "&quot;"); break;
        case '\'': Put(out, "&#39;"); break;
        case '\n': Put(out, oneLine ? ' ' : c); break;
        case '\r':
            // A CR LF pair is one line end: its LF shows it.
            if (!oneLine) {
                Put(out, c);
            } else if (next == end || *next != '\n') {
                Put(out, ' ');
            }
            break;
        default:
            // Other controls have no place in a page: they show as the replacement mark.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                Put(out, "\xEF\xBF\xBD");
            } else {
                Put(out, c);
            }
        }
    }
}

std::string ColumnLetters(uint32_t column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return letters;
}

Horizontal HorizontalOf(uint32_t align) {
    if ((align & kCentreAcross) == kCentreAcross) return Horizontal::Centre;
    if ((align & kJustify) != 0) return Horizontal::Justify;
    switch (align & kHorizontalMask) {
    case kHorizontalCentre: return Horizontal::Centre;
    case kHorizontalRight: return Horizontal::Right;
    case kHorizontalLeft:
    default: return Horizontal::Left; // 0x80 alone, general: left for text
    }
}

const char* HorizontalCss(Horizontal horizontal) {
    switch (horizontal) {
    case Horizontal::Centre: return "center";
    case Horizontal::Right: return "right";
    case Horizontal::Justify: return "justify";
    case Horizontal::Left: break;
    }
    return "left";
}

const char* VerticalAlignment(uint32_t align) {
    switch (align & kVerticalMask) {
    case kVerticalTop: return "top";
    case kVerticalMiddle: return "middle";
    default: return "bottom";
    }
}

// CSS of one border style number.
const char* BorderCss(uint8_t style) {
    switch (style) {
    case 2: return "2px solid";
    case 5: return "1px dotted";
    case 6: return "3px solid";
    case 7: return "3px double";
    case 8: return "1px dashed";
    default: return "1px solid";
    }
}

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
    std::string face;
    for (const char c : codePage.decode(FaceName(font))) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.') face += c;
    }
    std::string css;
    if (!face.empty()) css = "'" + face + "',";
    return css + GenericFamily(font.pitchAndFamily);
}

std::string FontCss(const WksFontBlock& font, const CodePage& codePage) {
    std::string css = "font-family:" + FaceCss(font, codePage) + ";";
    if (font.size != 0) {
        css += "font-size:" + Whole(std::min(font.size, kMaxPoints)) + "pt;";
    }
    css += font.styleFlags[0] != 0 ? "font-weight:bold;" : "font-weight:normal;";
    css += font.styleFlags[1] != 0 ? "font-style:italic;" : "font-style:normal;";
    std::string decoration;
    if (font.styleFlags[2] != 0) decoration += " underline";
    if (font.styleFlags[3] != 0) decoration += " line-through";
    css += "text-decoration:" + (decoration.empty() ? std::string("none") : decoration.substr(1)) +
           ";";
    return css;
}

std::string CellCss(const WksCell& cell, const CodePage& codePage) {
    const uint32_t align = cell.alignFlags;
    std::string css = std::string("text-align:") + HorizontalCss(HorizontalOf(align)) +
                      ";vertical-align:" + VerticalAlignment(align) + ";";
    if ((align & kWrap) != 0) css += "white-space:pre-wrap;";
    if (cell.hasFont != 0) css += FontCss(cell.fontBlock, codePage);
    css += "color:" + ColourText(cell.textColour) + ";";
    if (cell.shadeColour != kNoColour)
        css += "background-color:" + ColourText(cell.shadeColour) + ";";
    if (cell.hasBorder != 0) {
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

// How far a cell's text may run on beyond its own column, in length units.
struct Room {
    uint64_t own = 0, left = 0, right = 0;
    bool endless = false; // to the right, nothing stops it: the sheet goes on past its cells
};

// A cell's text runs on across the empty neighbours its alignment points to and stops at
// the first cell that shows a text, or at the sheet's left edge; a wrapped one stays put.
// edges[c] is where column c ends, counted from column 1's left edge; previous and next
// are the nearest columns with a text on either side, 0 for none.
Room RoomOf(uint32_t align, const std::vector<uint64_t>& edges, uint32_t column, uint32_t previous,
            uint32_t next) {
    Room room;
    room.own = edges[column] - edges[column - 1];
    if ((align & kWrap) != 0 || room.own == 0) return room;
    const uint64_t left = edges[column - 1] - edges[previous];
    const uint64_t right = next != 0 ? edges[next - 1] - edges[column] : 0;
    switch (HorizontalOf(align)) {
    case Horizontal::Right: room.left = left; break;
    case Horizontal::Centre:
        // Centred on its own column: as far on one side as on the other.
        room.left = room.right = next != 0 ? std::min(left, right) : left;
        break;
    case Horizontal::Left:
    case Horizontal::Justify:
        room.right = right;
        room.endless = next == 0;
        break;
    }
    return room;
}

bool IsAscii(std::string_view text) {
    unsigned char high = 0;
    for (const char c : text) high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

size_t CharacterCount(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Only the reader linked in tells a number from a text; the module's cells stay as they
// are delivered.
bool NeedsNumberAlign(const Element& element) {
    const wks_cell* typed = element.typed;
    return typed != nullptr &&
           (typed->type == WKS_CELL_NUMBER || typed->type == WKS_CELL_FORMULA) &&
           element.raw.kind == WKS_ELEMENT_CELL && element.raw.cell.alignFlags == kUnstyledAlign;
}

// Copied only where it changes: an element is large beside the work of taking it.
Element AlignedByKind(const Element& element) {
    Element aligned = element;
    aligned.raw.cell.alignFlags = kUnstyledNumberAlign;
    return aligned;
}

class HtmlWriter : public SheetWriter {
  public:
    HtmlWriter(OutputBuffer& out, const std::string& path, const CodePage& codePage,
               GridOrigin origin, CellTable cells = CellTable(true))
        : out_(out), title_(DisplayName(path)), codePage_(codePage),
          asciiAsIs_(codePage.isWindows1252()), origin_(origin), grid_(std::move(cells)) {
        // Until the sheet's own description arrives.
        sheet_.defaultColumnWidth = 960;
        sheet_.defaultRowHeight = 240;
    }

    void add(const Element& element) override {
        switch (element.raw.kind) {
        case WKS_ELEMENT_SHEET_INFO: sheet_ = element.raw.sheet; break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            widths_[element.raw.column.index] = element.raw.column.width;
            break;
        case WKS_ELEMENT_ROW_HEIGHT:
            // Row heights come last record first, and the file's last word on a row stands.
            heights_.try_emplace(element.raw.row.index, element.raw.row.height);
            break;
        default: AddHtmlCell(grid_, element);
        }
    }

    void finish() override {
        grid_.seal();
        // The style sheet comes first and names every class the table uses: they are named
        // in a walk of their own, in the order the table meets them, so that the table can
        // then go out a row at a time instead of waiting in memory whole.
        nameClasses();
        for (uint32_t column = 1; column <= grid_.columns(); ++column) {
            totalWidth_ += widthOf(column);
        }
        std::string head;
        head += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
        AppendEscaped(head, title_);
        head += "</title>\n<style>\n";
        appendStyleSheet(head);
        head += "</style></head>\n<body>\n";
        out_.append(head);
        appendTable();
        out_.append("</body></html>\n");
    }

  private:
    // Styles whose CSS is the same share a class, named in the order the table first meets
    // it.
    const std::string& classFor(const WksCell& style) {
        const auto [found, added] = classes_.try_emplace(CellCss(style, codePage_));
        if (added) found->second = "s" + Whole(classes_.size());
        return found->second;
    }

    uint32_t widthOf(uint32_t column) const {
        const auto found = widths_.find(column);
        return found != widths_.end() ? found->second : sheet_.defaultColumnWidth;
    }

    uint32_t sheetFontPoints() const {
        if (sheet_.hasFont == 0 || sheet_.fontBlock.size == 0) return kDefaultFontPoints;
        return std::min(sheet_.fontBlock.size, kMaxPoints);
    }

    void appendStyleSheet(std::string& out) const {
        const std::string grid = kGridColour;
        out += "body{margin:8px;background:#ffffff}\n";
        out += "table.sheet{border-collapse:collapse;table-layout:fixed;width:calc(";
        out += kRowHeaderWidth;
        out += " + " + Number(totalWidth_ / kUnitsPerCharacter) + "ch);color:#000000;";
        out += sheet_.hasFont != 0 ? FontCss(sheet_.fontBlock, codePage_)
                                   : std::string("font-family:serif;");
        out += "}\n";
        // Gridlines as backgrounds of the columns and rows: under every cell, empty runs
        // drawn as one span included, and under the sheet's own borders and shading, which
        // lose to no gridline as they would to a border of the same width.
        out += "table.sheet col+col{background:linear-gradient(to left," + grid +
               " 1px,transparent 1px)}\n";
        // --h is set on a row whose height the file gives: that row is exactly so tall.
        out += "table.sheet tbody tr{height:var(--h," + RowPoints(sheet_.defaultRowHeight) +
               "pt);background:linear-gradient(to top," + grid + " 1px,transparent 1px)}\n";
        // Cells let their texts run on over their neighbours; the text itself is cut.
        // Spaces are kept as the cell holds them: a sheet indents its labels with them.
        out += "table.sheet td{padding:0;white-space:pre;text-align:left;"
               "vertical-align:bottom}\n";
        out += "table.sheet th{background:#e8e8e8;border:1px solid #b4b4b4;color:#404040;"
               "font:normal 9pt sans-serif;text-align:center;padding:0;overflow:hidden}\n";
        out += "table.sheet td>div,table.sheet th>div{overflow:hidden;max-height:var(--h," +
               Whole(kMaxPoints) + "pt)}\n";
        out += "table.sheet td>div{padding:0 2px;box-sizing:border-box;text-overflow:ellipsis}\n";
        out += "table.sheet td>div.on{width:max-content;min-width:100%}\n";
        // Ordered by name so that the page is the same for the same sheet.
        std::map<std::string, std::string> byName;
        for (const auto& [css, name] : classes_) byName.emplace(name, css);
        // As specific as the defaults above, so that a cell's own style wins.
        for (const auto& [name, css] : byName) out += "table.sheet td." + name + "{" + css + "}\n";
    }

    // Each distinct style's CSS is built once, in the order the grid meets the styles.
    void nameClasses() {
        classOfStyle_.assign(grid_.styleCount(), nullptr);
        grid_.forEachStyleNumber([this](uint32_t number) {
            if (classOfStyle_[number] == nullptr)
                classOfStyle_[number] = &classFor(grid_.style(number));
        });
    }

    // The table, handed to the output a row at a time.
    void appendTable() {
        const uint32_t columns = grid_.columns(), rows = grid_.rows();
        std::vector<uint64_t> edges(columns + 1, 0);
        OutputBuffer& out = out_;
        Put(out, "<table class=\"sheet\"><colgroup><col style=\"width:");
        Put(out, kRowHeaderWidth);
        Put(out, "\">");
        for (uint32_t column = 1; column <= columns; ++column) {
            edges[column] = edges[column - 1] + widthOf(column);
            Put(out, "<col style=\"width:");
            AppendNumber(out, widthOf(column) / kUnitsPerCharacter);
            Put(out, "ch\">");
        }
        Put(out, "</colgroup>\n<thead><tr><th></th>");
        for (uint32_t column = 1; column <= columns; ++column) {
            Put(out, "<th>" + ColumnLetters(column + origin_.column - 1) + "</th>");
        }
        Put(out, "</tr></thead>\n<tbody>\n");
        // One row at a time: its cells, and the nearest column with a text on either side.
        std::vector<const TableCell*> line(columns + 1);
        std::vector<uint32_t> previous(columns + 1), next(columns + 1);
        for (uint32_t row = 1; row <= rows; ++row) {
            for (uint32_t column = 1; column <= columns; ++column)
                line[column] = grid_.at(row, column);
            const auto shows = [&line](uint32_t column) {
                return line[column] != nullptr && !line[column]->text.empty();
            };
            for (uint32_t column = 1, last = 0; column <= columns; ++column) {
                previous[column] = last;
                if (shows(column)) last = column;
            }
            for (uint32_t column = columns, first = 0; column >= 1; --column) {
                next[column] = first;
                if (shows(column)) first = column;
            }

            const auto height = heights_.find(row);
            if (height == heights_.end()) {
                Put(out, "<tr>");
            } else {
                Put(out, "<tr style=\"--h:");
                AppendRowPoints(out, height->second);
                Put(out, "pt\">");
            }
            Put(out, "<th><div>");
            AppendWhole(out, row + origin_.row - 1);
            Put(out, "</div></th>");
            // Columns without a cell, drawn as one span while they are all as wide: a span's
            // gridlines repeat at its first column's width, as the browser draws the column
            // background over the whole span.
            uint32_t emptyRun = 0;
            for (uint32_t column = 1; column <= columns; ++column) {
                const TableCell* element = line[column];
                const bool sameWidth = emptyRun == 0 || edges[column] - edges[column - 1] ==
                                                            edges[column - 1] - edges[column - 2];
                if (element == nullptr && sameWidth) {
                    ++emptyRun;
                    continue;
                }
                appendEmpty(out, emptyRun);
                emptyRun = 0;
                if (element == nullptr) {
                    emptyRun = 1;
                    continue;
                }
                Put(out, "<td class=\"");
                Put(out, *classOfStyle_[element->styleNumber]);
                Put(out, "\">");
                // A column of no width hides its text, as it hides the column.
                if (shows(column) && edges[column] != edges[column - 1]) {
                    const Room room = RoomOf(element->style->alignFlags, edges, column,
                                             previous[column], next[column]);
                    appendText(out, *element->style, element->text, room);
                }
                Put(out, "</td>");
            }
            appendEmpty(out, emptyRun);
            Put(out, "</tr>\n");
        }
        Put(out, "</tbody></table>\n");
    }

    // The text in a box as wide as its room, reaching over the neighbours from its own cell.
    void appendText(OutputBuffer& out, const WksCell& cell, std::string_view bytes,
                    const Room& room) const {
        // Most texts are plain ASCII, which the default code page leaves as it is.
        std::string decoded;
        std::string_view text = bytes;
        const bool asIs = asciiAsIs_ && IsAscii(bytes);
        if (!asIs) {
            decoded = codePage_.decode(bytes);
            text = decoded;
        }
        const bool wraps = (cell.alignFlags & kWrap) != 0;
        Put(out, "<div");
        if (room.endless) {
            Put(out, " class=\"on\"");
        } else {
            // Lengths relative to the cell's own width, so that the cell's font, which sets
            // its ch, plays no part.
            const double own = static_cast<double>(room.own);
            if (room.left + room.right != 0) {
                Put(out, " style=\"width:");
                AppendNumber(out, 100.0 * (room.own + room.left + room.right) / own);
                Put(out, '%');
                if (room.left != 0) {
                    Put(out, ";margin-left:-");
                    AppendNumber(out, 100.0 * room.left / own);
                    Put(out, '%');
                }
                Put(out, '"');
            }
            const uint32_t points = cell.hasFont != 0 && cell.fontBlock.size != 0
                                        ? std::min(cell.fontBlock.size, kMaxPoints)
                                        : sheetFontPoints();
            const size_t characters = asIs ? text.size() : CharacterCount(text);
            const double needed =
                static_cast<double>(characters) * kWidestCharacterInCh * points / sheetFontPoints();
            const double available = (room.own + room.left + room.right) / kUnitsPerCharacter;
            // The ellipsis shows where it is cut; the whole text is there to hover over.
            if (!wraps && needed > available) {
                Put(out, " title=\"");
                AppendEscaped(out, text);
                Put(out, '"');
            }
        }
        Put(out, '>');
        AppendEscaped(out, text, !wraps);
        Put(out, "</div>");
    }

    static void appendEmpty(OutputBuffer& out, uint32_t run) {
        if (run == 0) return;
        if (run == 1) {
            Put(out, "<td></td>");
            return;
        }
        Put(out, "<td colspan=\"");
        AppendWhole(out, run);
        Put(out, "\"></td>");
    }

    OutputBuffer& out_;
    std::string title_;
    const CodePage& codePage_;
    bool asciiAsIs_; // the code page leaves ASCII as it is
    GridOrigin origin_;
    WksSheetInfo sheet_{};
    std::map<uint32_t, uint32_t> widths_, heights_;
    CellTable grid_;
    std::map<std::string, std::string> classes_;   // css -> class name
    std::vector<const std::string*> classOfStyle_; // by the table's style number
    uint64_t totalWidth_ = 0;
};

} // namespace

void AddHtmlCell(CellTable& table, const Element& element) {
    if (NeedsNumberAlign(element)) {
        table.add(AlignedByKind(element));
    } else {
        table.add(element);
    }
}

std::unique_ptr<SheetWriter> MakeHtmlWriter(OutputBuffer& out, const std::string& path,
                                            const CodePage& codePage, GridOrigin origin) {
    return std::make_unique<HtmlWriter>(out, path, codePage, origin);
}

std::unique_ptr<SheetWriter> MakeHtmlWriterOver(CellTable cells, OutputBuffer& out,
                                                const std::string& path, const CodePage& codePage,
                                                GridOrigin origin) {
    return std::make_unique<HtmlWriter>(out, path, codePage, origin, std::move(cells));
}

} // namespace wkscat
