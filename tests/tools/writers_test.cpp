// wkscat's writers on elements made here: the shortcuts they take (style parts reused, texts
// copied as runs, the cell table's cursor) must give the bytes the plain way gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codepage.h"
#include "wks.h"
#include "writers/output_buffer.h"
#include "writers/sheet_writer.h"

namespace {

wkscat::CodePage Page(const char* name) {
    std::string error;
    return *wkscat::CodePage::Open(name, error);
}

struct Cell {
    uint32_t column;
    uint32_t row;
    const char* text; // null: none
};

wkscat::Element MakeCell(const Cell& cell) {
    wkscat::Element element;
    std::memset(&element.raw, 0, sizeof element.raw);
    element.raw.cell.kind = WKS_ELEMENT_CELL;
    element.raw.cell.column = cell.column;
    element.raw.cell.row = cell.row;
    element.raw.cell.shadeColour = 0xFFFFFFFF;
    element.hasText = cell.text != nullptr;
    if (cell.text != nullptr) element.text = cell.text;
    return element;
}

// Everything a writer makes of the elements, in one output.
template <typename Make>
std::string Write(const std::vector<wkscat::Element>& elements, const Make& make) {
    std::string output;
    wkscat::OutputBuffer out([&output](std::string_view bytes, std::string&) {
        output.append(bytes);
        return true;
    });
    const auto writer = make(out);
    for (const wkscat::Element& element : elements) writer->add(element);
    writer->finish();
    EXPECT_TRUE(out.flush());
    return output;
}

std::string Jsonl(const std::vector<wkscat::Element>& elements, const wkscat::CodePage& page) {
    return Write(elements,
                 [&page](wkscat::OutputBuffer& out) { return wkscat::MakeJsonlWriter(out, page); });
}

std::string Csv(const std::vector<Cell>& cells, wkscat::Encoding encoding, bool keepPadding,
                const wkscat::CodePage& page) {
    std::vector<wkscat::Element> elements;
    for (const Cell& cell : cells) elements.push_back(MakeCell(cell));
    return Write(elements, [&](wkscat::OutputBuffer& out) {
        return wkscat::MakeCsvWriter(out, encoding, keepPadding, ',', false, page);
    });
}

// A cell as the reader linked in gives it: the element with its typed value beside it.
struct TypedCase {
    wks_cell typed;
    const char* text; // null: none
    const char* wanted;
};

// A style record of the given format, as a sheet holds one per style: it lives as long as
// the test program, so the cells pointing to it may be copied freely.
const wks_style* StyleOfFormat(int32_t format) {
    static std::map<int32_t, wks_style> records;
    wks_style& record = records[format];
    record.format_code = format;
    record.decimals = WKS_UNSTYLED_DECIMALS;
    record.shade_colour = 0xFFFFFFFF;
    record.number = format == WKS_FORMAT_GENERAL ? WKS_NO_STYLE : static_cast<uint32_t>(format);
    return &record;
}

wks_cell Typed(int32_t type, double value, int32_t format = WKS_FORMAT_GENERAL) {
    wks_cell cell{};
    cell.type = type;
    cell.value = value;
    cell.style = StyleOfFormat(format);
    return cell;
}

wks_cell WithCalendar(wks_cell cell, int32_t kind, bool valid, int32_t a, int32_t b, int32_t c) {
    cell.calendar = kind;
    cell.calendar_valid = valid ? 1 : 0;
    if (!valid) return cell;
    if (kind == WKS_CALENDAR_DATE) {
        cell.year = a, cell.month = b, cell.day = c;
    } else {
        cell.hour = a, cell.minute = b, cell.second = c;
    }
    return cell;
}

wks_cell WithError(int32_t error) {
    wks_cell cell = Typed(WKS_CELL_ERROR, 0);
    cell.error = error;
    return cell;
}

wkscat::Element MakeTypedCell(const wks_cell& typed, const char* text) {
    wkscat::Element element = MakeCell({1, 1, text});
    element.typed = &typed;
    return element;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

// A cell at A1 with every part of a style: the alignment word given, shading, a text colour,
// four borders of their own and a font; the style caches' tests change one field at a time.
wkscat::Element StyledCell(uint16_t alignFlags) {
    wkscat::Element element = MakeCell({1, 1, "x"});
    WksCell& cell = element.raw.cell;
    cell.alignFlags = alignFlags;
    cell.shadeColour = 0x00102030;
    cell.textColour = 0x00405060;
    cell.hasBorder = 1;
    for (int side = 0; side < 4; ++side) {
        cell.borders[side].style = static_cast<uint8_t>(1 + side);
        cell.borders[side].colour = 0x00010101u * static_cast<uint32_t>(side);
    }
    cell.hasFont = 1;
    std::snprintf(cell.fontBlock.faceName, sizeof cell.fontBlock.faceName,
                  "A face name of many letters");
    cell.fontBlock.size = 10;
    cell.fontBlock.pitchAndFamily = 34;
    return element;
}

// The style part of a line is reused while the cell fields it comes from are the same. Each
// cell here differs from a bordered, shaded cell with a font in one field only, every field
// in turn, and comes between two plain ones; then fifty styles are revisited out of order,
// more than are kept at once. Every line must be the one a writer with nothing kept gives.
TEST(JsonlWriter, StylesReusedGiveTheLinesOfAFreshWriter) {
    const wkscat::CodePage page = Page("cp1252");
    const wkscat::Element base = StyledCell(2);
    const auto variants = std::vector<void (*)(WksCell&)>{
        [](WksCell& c) { c.alignFlags = 3; },
        [](WksCell& c) { c.shadeColour = 0xFFFFFFFF; },
        [](WksCell& c) { c.textColour = 0x00405061; },
        [](WksCell& c) { c.hasBorder = 0; },
        [](WksCell& c) { c.borders[0].style = 7; },
        [](WksCell& c) { c.borders[1].colour = 0x00FF0000; },
        [](WksCell& c) { c.borders[2].style = 0; },
        [](WksCell& c) { c.borders[3].colour = 0x000000FF; },
        [](WksCell& c) { c.hasFont = 0; },
        [](WksCell& c) { c.fontBlock.faceName[0] = 'B'; },
        [](WksCell& c) { c.fontBlock.faceName[25] = 'S'; },
        [](WksCell& c) { c.fontBlock.faceName[26] = '\\'; },
        [](WksCell& c) { c.fontBlock.size = 12; },
        [](WksCell& c) { c.fontBlock.styleFlags[3] = 1; },
        [](WksCell& c) { c.fontBlock.pitchAndFamily = 2; },
    };
    std::vector<wkscat::Element> cells;
    uint32_t row = 1;
    for (const auto& vary : variants) {
        for (const bool varied : {false, true, false}) {
            wkscat::Element element = base;
            element.raw.cell.row = row++;
            if (varied) vary(element.raw.cell);
            cells.push_back(element);
        }
    }
    for (uint32_t i = 0; i < 200; ++i) {
        wkscat::Element element = base;
        element.raw.cell.row = row++;
        const uint32_t style = (i * 7) % 50;
        variants[style % variants.size()](element.raw.cell);
        element.raw.cell.fontBlock.size = style;
        cells.push_back(element);
    }
    std::string fresh;
    for (const wkscat::Element& cell : cells) fresh += Jsonl({cell}, page);
    EXPECT_EQ(Jsonl(cells, page), fresh);
}

TEST(JsonlWriter, TextsEscapedAndDecoded) {
    struct Case {
        const char* codePage;
        std::string bytes;
        const char* json;
    };
    const Case cases[] = {
        {"cp1252", "plain text 1,234.50 ", "\"plain text 1,234.50 \""},
        {"cp1252", "a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"cp1252", std::string("\x01\b\f\n\r\t\x1F\x7F", 8),
         "\"\\u0001\\b\\f\\n\\r\\t\\u001f\x7F\""},
        {"cp1252", "\x80\x81\xE9\x9F\xFF", "\"\u20AC\u0081\u00E9\u0178\u00FF\""},
        {"cp1252", "", "\"\""},
        {"cp1251", "\xCF\"\xF0\\\n", "\"\u041F\\\"\u0440\\\\\\n\""},
    };
    for (const Case& c : cases) {
        const wkscat::CodePage page = Page(c.codePage);
        wkscat::Element cell = MakeCell({1, 1, nullptr});
        cell.hasText = true;
        cell.text = c.bytes;
        const std::string line = Jsonl({cell}, page);
        const std::string wanted = std::string(",\"text\":") + c.json + ",";
        EXPECT_NE(line.find(wanted), std::string::npos) << c.codePage << ": " << line;
    }
}

TEST(CsvWriter, FieldsQuotedDoubledAndDecoded) {
    struct Case {
        const char* codePage;
        wkscat::Encoding encoding;
        bool keepPadding;
        const char* text;
        const char* field;
    };
    using wkscat::Encoding;
    const Case cases[] = {
        {"cp1252", Encoding::Utf8, false, "1,234.50 ", "\"1,234.50\""},
        {"cp1252", Encoding::Utf8, true, "12.5 ", "12.5 "},
        {"cp1252", Encoding::Utf8, false, "plain", "plain"},
        {"cp1252", Encoding::Utf8, false, "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"cp1252", Encoding::Utf8, false, "two\r\nlines", "\"two\r\nlines\""},
        {"cp1252", Encoding::Utf8, false, "caf\xE9 \x80", "caf\u00E9 \u20AC"},
        {"cp1252", Encoding::Raw, false, "caf\xE9\"", "\"caf\xE9\"\"\""},
        {"cp1251", Encoding::Utf8, false, "\xCF\xF0,", "\"\u041F\u0440,\""},
        {"cp1252", Encoding::Utf8, false, "", "\"\""}, // an empty row keeps its record
    };
    for (const Case& c : cases) {
        const std::string csv = Csv({{1, 1, c.text}}, c.encoding, c.keepPadding, Page(c.codePage));
        EXPECT_EQ(csv, std::string(c.field) + "\r\n") << c.text;
    }
}

// Cells out of order, in two ordered runs (as a sheet whose rows wrap), with positions
// delivered twice: the last delivered wins and the grid is drawn in order.
TEST(CsvWriter, GridFromCellsInRunsAndRepeated) {
    const std::vector<Cell> cells = {
        {2, 1, "b1"}, {1, 2, "a2"},    {3, 3, "c3"}, {1, 1, "first"},
        {2, 1, "B1"}, {3, 2, nullptr}, {1, 3, "a3"}, {1, 1, "A1"},
    };
    EXPECT_EQ(Csv(cells, wkscat::Encoding::Utf8, false, Page("cp1252")),
              "A1,B1,\r\na2,,\r\na3,,c3\r\n");
}

// A page whose one byte is a syllable of several characters (TSCII's 0x82 is four, twelve
// bytes of UTF-8) makes a text far longer than its bytes; a text so long that the line is
// written apart from the buffer, and runs of texts that fill the buffer, must each come out
// whole and valid, twice over where the cell is typed (its value is its text again).
TEST(JsonlWriter, TextsThatDecodeLongerThanThreeBytesAByte) {
    std::string error;
    const std::optional<wkscat::CodePage> page = wkscat::CodePage::Open("TSCII", error);
    if (!page) GTEST_SKIP() << "no TSCII decoder here: " << error;
    const std::string syllable = page->decode("\x82");
    ASSERT_GT(syllable.size(), 6u);
    std::string wantedFace;
    for (size_t i = 0; i < sizeof(WksFontBlock::faceName); ++i) wantedFace += syllable;
    const wks_cell typed = Typed(WKS_CELL_TEXT, 0);
    for (const size_t length : {size_t{2000}, wkscat::kOutputBufferBytes / 4}) {
        const std::string bytes(length, '\x82');
        std::string wantedText;
        for (size_t i = 0; i < length; ++i) wantedText += syllable;
        std::vector<wkscat::Element> cells;
        for (uint32_t row = 1; row <= 200 && cells.size() * length < 4 * wkscat::kOutputBufferBytes;
             ++row) {
            cells.push_back(MakeCell({UINT32_MAX, row, nullptr}));
            if (row % 2 == 0) cells.back().typed = &typed;
            cells.back().hasText = true;
            cells.back().text = bytes;
            // A face name of syllables, and every part of the style there is.
            WksCell& cell = cells.back().raw.cell;
            cell.hasFont = cell.hasBorder = 1;
            std::memset(cell.fontBlock.faceName, 0x82, sizeof cell.fontBlock.faceName);
            cell.fontBlock.size = UINT32_MAX;
        }
        const std::string output = Jsonl(cells, *page);
        size_t lines = 0;
        for (size_t at = 0; at < output.size(); ++lines) {
            const size_t end = output.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            const std::string line = output.substr(at, end - at);
            EXPECT_NE(line.find(",\"text\":\"" + wantedText + "\","), std::string::npos)
                << "line " << lines << " of texts of " << length << " bytes";
            EXPECT_NE(line.find("{\"face\":\"" + wantedFace + "\",\"size\":4294967295,"),
                      std::string::npos)
                << "line " << lines;
            if (lines % 2 == 1) {
                EXPECT_NE(line.find(",\"value\":\"" + wantedText + "\","), std::string::npos)
                    << "line " << lines;
            }
            at = end + 1;
        }
        EXPECT_EQ(lines, cells.size());
    }
}

// The typed keys follow the module's keys of every cell: the type, the value as the shortest
// decimal that reads back as the double (the special doubles named), the text of a text,
// the error, the format, and the date or time of a calendar code.
TEST(JsonlWriter, TypedKeysOfEveryKind) {
    const TypedCase cases[] = {
        {Typed(WKS_CELL_NUMBER, 0.1), "0.1 ",
         "\"type\":\"number\",\"value\":0.1,\"format\":[-1,2]"},
        {Typed(WKS_CELL_NUMBER, 5e-324), "4.94E-324 ", "\"value\":5e-324,"},
        {Typed(WKS_CELL_NUMBER, 1.7976931348623157e308), "1.8E+308 ",
         "\"value\":1.7976931348623157e+308,"},
        {Typed(WKS_CELL_NUMBER, 9007199254740993.0), "9.007E+015 ", "\"value\":9007199254740992,"},
        {Typed(WKS_CELL_NUMBER, -0.0), "0 ", "\"value\":-0,"},
        {Typed(WKS_CELL_NUMBER, kNaN), "nan ", "\"value\":\"NaN\","},
        {Typed(WKS_CELL_FORMULA, -kInfinity), "-inf ",
         "\"type\":\"formula\",\"value\":\"-Infinity\","},
        {WithCalendar(Typed(WKS_CELL_FORMULA, 36556, 12), WKS_CALENDAR_DATE, true, 2000, 1, 31),
         "31-Jan-00 ", "\"value\":36556,\"format\":[12,2],\"date\":\"2000-01-31\"}"},
        {WithCalendar(Typed(WKS_CELL_NUMBER, 0, 11), WKS_CALENDAR_DATE, false, 0, 0, 0), "0/00/00 ",
         "\"format\":[11,2],\"date\":null}"},
        {WithCalendar(Typed(WKS_CELL_NUMBER, 0.99999, 8), WKS_CALENDAR_TIME, true, 23, 59, 59),
         "11:59 PM ", "\"format\":[8,2],\"time\":\"23:59:59\"}"},
        {Typed(WKS_CELL_TEXT, 0), "a \"b\"\x80",
         "\"type\":\"text\",\"value\":\"a \\\"b\\\"\u20AC\",\"format\":[-1,2]}"},
        {Typed(WKS_CELL_TEXT, 0), nullptr, "\"type\":\"text\",\"value\":null,"},
        {Typed(WKS_CELL_BLANK, 0), nullptr, "\"type\":\"blank\",\"value\":null,\"format\":[-1,2]}"},
        {WithError(WKS_ERROR_NA), "N/A ",
         "\"type\":\"error\",\"value\":null,\"error\":\"N/A\",\"format\":[-1,2]}"},
        {WithError(WKS_ERROR_ERR), "ERR ", "\"error\":\"ERR\","},
    };
    const wkscat::CodePage page = Page("cp1252");
    for (const TypedCase& c : cases) {
        const std::string line = Jsonl({MakeTypedCell(c.typed, c.text)}, page);
        const size_t typed = line.find(",\"font\":null,\"type\":");
        EXPECT_NE(typed, std::string::npos) << line;
        EXPECT_NE(line.find(c.wanted, typed), std::string::npos) << c.wanted << " in " << line;
        EXPECT_EQ(line.substr(line.size() - 2), "}\n") << line;
    }
}

// --values puts each value's form in place of the text; a cell whose value has none keeps
// its text, and without --values every cell does.
TEST(CsvWriter, ValuesInPlaceOfTexts) {
    const TypedCase cases[] = {
        {Typed(WKS_CELL_NUMBER, 1234567.891, 5), "1,234,568 ", "1234567.891"},
        {Typed(WKS_CELL_NUMBER, 1e21), "1E+021 ", "1e+21"},
        {Typed(WKS_CELL_FORMULA, 0.1 + 0.2), "0.3 ", "0.30000000000000004"},
        {Typed(WKS_CELL_NUMBER, 0, 6), "FALSE ", "FALSE"},
        {Typed(WKS_CELL_NUMBER, -0.0, 6), "FALSE ", "FALSE"},
        {Typed(WKS_CELL_NUMBER, 0.5, 6), "TRUE ", "TRUE"},
        {Typed(WKS_CELL_NUMBER, kNaN, 6), "TRUE ", "TRUE"},
        {Typed(WKS_CELL_NUMBER, kNaN), "nan ", "nan"},
        {Typed(WKS_CELL_NUMBER, kInfinity), "inf ", "inf"},
        {WithCalendar(Typed(WKS_CELL_NUMBER, 2, 11), WKS_CALENDAR_DATE, true, 1900, 1, 2),
         "1/02/00 ", "1900-01-02"},
        {WithCalendar(Typed(WKS_CELL_NUMBER, 60, 11), WKS_CALENDAR_DATE, false, 0, 0, 0),
         "2/29/00 ", "2/29/00"},
        {WithCalendar(Typed(WKS_CELL_NUMBER, 0.25, 9), WKS_CALENDAR_TIME, true, 6, 0, 0), "06:00 ",
         "06:00:00"},
        {WithError(WKS_ERROR_NA), "N/A ", "#N/A"},
        {WithError(WKS_ERROR_ERR), "ERR ", "#ERR"},
        {Typed(WKS_CELL_TEXT, 0), "12.50 ", "12.50"},
        {Typed(WKS_CELL_BLANK, 0), nullptr, "\"\""},
    };
    const wkscat::CodePage page = Page("cp1252");
    for (const bool values : {true, false}) {
        for (const TypedCase& c : cases) {
            const std::string csv =
                Write({MakeTypedCell(c.typed, c.text)}, [&](wkscat::OutputBuffer& out) {
                    return wkscat::MakeCsvWriter(out, wkscat::Encoding::Utf8, false, ',', false,
                                                 page, values);
                });
            const std::string shown = Csv({{1, 1, c.text}}, wkscat::Encoding::Utf8, false, page);
            EXPECT_EQ(csv, values ? std::string(c.wanted) + "\r\n" : shown) << c.text;
        }
    }
}

// The page names a class for each style its cells draw, found again by the style's bytes:
// cells that differ from a bordered, shaded cell with a font in one field only, each between
// two of the plain one, then styles revisited out of order, more than are kept at once. Each
// cell's class must hold the CSS a page of that cell alone gives it.
TEST(HtmlWriter, EachCellDrawnWithItsOwnStyle) {
    const wkscat::CodePage page = Page("cp1252");
    const wkscat::Element base = StyledCell(0x0C);
    const auto variants = std::vector<void (*)(WksCell&)>{
        [](WksCell& c) { c.alignFlags = 0x08; },
        [](WksCell& c) { c.alignFlags = 0x2C; },
        [](WksCell& c) { c.shadeColour = 0xFFFFFFFF; },
        [](WksCell& c) { c.textColour = 0x00405061; },
        [](WksCell& c) { c.hasBorder = 0; },
        [](WksCell& c) { c.borders[0].style = 7; },
        [](WksCell& c) { c.borders[3].colour = 0x000000FF; },
        [](WksCell& c) { c.hasFont = 0; },
        [](WksCell& c) { c.fontBlock.faceName[25] = 'S'; },
        [](WksCell& c) { c.fontBlock.size = 12; },
        [](WksCell& c) { c.fontBlock.styleFlags[3] = 1; },
        [](WksCell& c) { c.fontBlock.pitchAndFamily = 18; },
    };
    std::vector<wkscat::Element> cells;
    const auto addRow = [&cells](wkscat::Element element) {
        element.raw.cell.row = static_cast<uint32_t>(cells.size()) + 1;
        cells.push_back(element);
    };
    for (const auto& vary : variants) {
        for (const bool varied : {false, true, false}) {
            wkscat::Element element = base;
            if (varied) vary(element.raw.cell);
            addRow(element);
        }
    }
    for (uint32_t i = 0; i < 200; ++i) {
        wkscat::Element element = base;
        const uint32_t style = (i * 7) % 90;
        variants[style % variants.size()](element.raw.cell);
        element.raw.cell.fontBlock.size = 1 + style;
        addRow(element);
    }
    const auto html = [&page](const std::vector<wkscat::Element>& elements) {
        return Write(elements, [&page](wkscat::OutputBuffer& out) {
            return wkscat::MakeHtmlWriter(out, "sheet.wks", page);
        });
    };
    // The CSS of each cell's class, in the order of the cells.
    const auto stylesOfCells = [](const std::string& text) {
        std::vector<std::string> styles;
        for (size_t at = text.find("<td class=\""); at != std::string::npos;
             at = text.find("<td class=\"", at + 1)) {
            const size_t name = at + std::strlen("<td class=\"");
            const std::string rule =
                "table.sheet td." + text.substr(name, text.find('"', name) - name) + "{";
            const size_t css = text.find(rule);
            if (css == std::string::npos) return std::vector<std::string>{"no rule for " + rule};
            const size_t start = css + rule.size();
            styles.push_back(text.substr(start, text.find("}\n", start) - start));
        }
        return styles;
    };
    std::vector<std::string> alone;
    for (wkscat::Element cell : cells) {
        cell.raw.cell.row = 1;
        const std::vector<std::string> style = stylesOfCells(html({cell}));
        ASSERT_EQ(style.size(), 1u);
        alone.push_back(style.front());
    }
    EXPECT_EQ(stylesOfCells(html(cells)), alone);
}

TEST(HtmlWriter, TextsEscapedDecodedAndKeptToOneLine) {
    // One cell alone in its sheet: aligned left it runs on without end and has no title;
    // aligned right it has no room beyond its own, so a long text gets the title to hover.
    constexpr uint16_t kLeft = 0x0C, kRight = 0x08, kWrapLeft = 0x2C;
    struct Case {
        const char* codePage;
        uint16_t align;
        std::string bytes;
        const char* box;
    };
    const Case cases[] = {
        {"cp1252", kLeft, "a<b>&\"'", "<div class=\"on\">a&lt;b&gt;&amp;&quot;&#39;</div>"},
        {"cp1252", kLeft, "one\r\ntwo\rthree\nfour\r",
         "<div class=\"on\">one two three four </div>"},
        {"cp1252", kWrapLeft, "one\r\ntwo\n", "<div>one\r\ntwo\n</div>"},
        {"cp1252", kLeft, std::string("\x01\x7F\t\xE9\x80\0", 6),
         "<div class=\"on\">\xEF\xBF\xBD\xEF\xBF\xBD\t\u00E9\u20AC\xEF\xBF\xBD</div>"},
        {"cp1251", kLeft, "\xCF<b", "<div class=\"on\">\u041F&lt;b</div>"},
        {"cp1252", kRight, "long line\r\nof text",
         "<div title=\"long line\r\nof text\">long line of text</div>"},
        {"cp1252", kRight, "a \"quoted\" one",
         "<div title=\"a &quot;quoted&quot; one\">a "
         "&quot;quoted&quot; one</div>"},
        {"cp1252", kRight, "caf\xE9 au lait",
         "<div title=\"caf\u00E9 au lait\">caf\u00E9 au lait</div>"},
        {"cp1252", kRight, "short", "<div>short</div>"},
    };
    for (const Case& c : cases) {
        const wkscat::CodePage page = Page(c.codePage);
        wkscat::Element cell = MakeCell({1, 1, nullptr});
        cell.raw.cell.alignFlags = c.align;
        cell.hasText = true;
        cell.text = c.bytes;
        const std::string html = Write({cell}, [&page](wkscat::OutputBuffer& out) {
            return wkscat::MakeHtmlWriter(out, "sheet.wks", page);
        });
        const size_t box = html.find("<div", html.find("<td class=\""));
        ASSERT_NE(box, std::string::npos) << html;
        EXPECT_EQ(html.substr(box, html.find("</td>", box) - box), c.box) << c.codePage;
    }
}
