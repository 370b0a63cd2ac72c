#include "xlsx_fixtures.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "wks_writer.h"

namespace wksxlsxtest {

namespace {

using wkstest::WksWriter;

constexpr uint32_t kNoStyle = 0xFFFF;
// Palette indices.
constexpr uint32_t kBlue = 2, kGreen = 4, kRed = 6, kYellow = 7, kGrey = 8;

// A style record's format byte and layout byte for a format type with its decimals (or
// sub-form), and a layout's horizontal and vertical codes.
WksWriter::Style FormatStyle(uint32_t type, uint32_t decimals) {
    WksWriter::Style s;
    s.format = static_cast<uint8_t>((type & 31) | (decimals & 7) << 5);
    s.layout = static_cast<uint8_t>(decimals >> 3 & 1);
    s.fontNumber = 0xFFFF;
    return s;
}

// Every format type the module gives a code, with a positive and a negative value; the
// python test holds the number format each becomes.
struct FormatCase {
    uint32_t type, decimals;
    double positive, negative;
};
// clang-format off
const FormatCase kFormatCases[] = {
    {1, 0, 12345.678, -0.000123}, {1, 3, 12345.678, -0.000123},        // scientific
    {0, 0, 3.14159, -2.5}, {0, 2, 3.14159, -2.5}, {0, 15, 3.14159, -2.5}, // fixed
    {2, 0, 1234.5, -1234.5}, {2, 2, 1234.5, -1234.5},                  // currency
    {3, 1, 0.125, -0.5},                                               // percent
    {4, 0, 1234567.891, -1234.5}, {4, 2, 1234567.891, -1234.5},       // thousands
    {5, 1, 2.5, 0.0},                                                  // true or false
    {5, 2, 0.75, -0.25}, {5, 3, 0.75, -0.25}, {5, 4, 0.75, -0.25}, {5, 5, 0.75, -0.25},
    {6, 0, 36526, -5}, {6, 1, 36526, -5}, {6, 2, 36526, -5}, {6, 3, 36526, -5},
    {6, 4, 36526, -5}, {6, 5, 36526, -5}, {6, 6, 36526, -5}, {6, 7, 36526, -5},
    {7, 0, 36526, -5}, {7, 1, 36526, -5}, {7, 2, 36526, -5}, {7, 3, 36526, -5},
    {10, 0, 12.7, -12.7}, {10, 3, 12.7, -12.7},                        // leading zeros
    {11, 0, 3.375, -0.3}, {11, 2, 3.375, -0.3}, {11, 5, 3.375, -0.3}, {11, 8, 3.375, -0.3},
    {12, 0, 3.375, -0.3}, {12, 2, 3.375, -0.3}, {12, 7, 3.375, -0.3}, {12, 9, 3.375, -0.3},
    {13, 2, 1234.5, -42}, {14, 1, 1234.5, -42},                        // negatives red
};
// clang-format on

// Values with no xlsx number of their own, and doubles that must come back bit for bit, each
// in column B of a row labelled in column A.
void SpecialValues(WksWriter& w, uint32_t& row, uint32_t dateStyle, uint32_t timeStyle,
                   uint32_t fixedStyle) {
    const auto labelled = [&](const char* label) {
        w.text(0, row, kNoStyle, label);
        return row++;
    };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double kValues[] = {0.30000000000000004,
                              1.0 / 3.0,
                              5e-324,
                              std::numeric_limits<double>::max(),
                              123456789012345678.0,
                              1e-7,
                              -0.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              kInfinity,
                              -kInfinity};
    for (const double value : kValues) w.number(1, labelled("value"), kNoStyle, value);
    // The formula marks: all bits set is N/A, the positive infinity's bits ERR.
    const WksWriter::Bytes allSet = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    w.formulaBytes(1, labelled("n/a"), fixedStyle, allSet);
    w.formula(1, labelled("err"), fixedStyle, kInfinity);
    w.formula(1, labelled("formula"), fixedStyle, 2.5);
    // What xlsx would read as an escaped character, and a line end it must escape.
    w.text(1, labelled("text"), kNoStyle, "_x0041_ stays");
    w.text(1, labelled("text"), kNoStyle, "two\r\nlines");
    // Dates: the last day both calendars share, Works' 29 February 2100, a day and a time
    // after it, a later century, 29 February 1900, day 0, a year past 9999, a value too large
    // for a date, one below zero.
    const double kDates[] = {73109, 73110, 73111.75, 150000.25, 60, 0.5, 3000000, 1e10, -5};
    for (const double value : kDates) w.number(1, labelled("date"), dateStyle, value);
    // A time of day needs no move, and one within half a second of midnight is midnight.
    w.number(1, labelled("time"), timeStyle, 73111.75);
    w.number(1, labelled("time"), timeStyle, 0.999999);
}

bool WriteFormats(const std::string& path) {
    WksWriter w;
    w.version(4).extent(255, 65535);
    uint32_t style = 0;
    for (const FormatCase& c : kFormatCases) {
        w.style(FormatStyle(c.type, c.decimals));
        ++style;
    }
    const uint32_t dateStyle = style++;
    w.style(FormatStyle(6, 1)); // Month dd, yyyy
    const uint32_t timeStyle = style++;
    w.style(FormatStyle(5, 5)); // hh:mm:ss
    const uint32_t fixedStyle = style++;
    w.style(FormatStyle(0, 2));
    // Border codes 0 to 8 on all four sides, each side its own colour (index 0 is black).
    const uint32_t firstBorderStyle = style;
    for (uint8_t code = 0; code <= 8; ++code) {
        WksWriter::Style s = FormatStyle(8, 0);
        s.borders12 = static_cast<uint8_t>(code | code << 4);
        s.borders34 = static_cast<uint8_t>(code | code << 4);
        s.borderColours12 = static_cast<uint8_t>(kRed | kBlue << 4);
        s.borderColours34 = static_cast<uint8_t>(kGreen | 0 << 4);
        w.style(s);
        ++style;
    }

    uint32_t row = 0;
    for (uint32_t i = 0; i < std::size(kFormatCases); ++i) {
        const FormatCase& c = kFormatCases[i];
        w.text(0, row, kNoStyle,
               "format " + std::to_string(c.type) + "/" + std::to_string(c.decimals))
            .number(1, row, i, c.positive)
            .number(2, row, i, c.negative);
        ++row;
    }
    SpecialValues(w, row, dateStyle, timeStyle, fixedStyle);
    for (uint32_t code = 0; code <= 8; ++code) {
        w.text(code, row, firstBorderStyle + code, "border " + std::to_string(code));
    }
    ++row;
    // Two cells at one position within a row: the later wins.
    w.text(0, row, kNoStyle, "first").number(1, row, kNoStyle, 1).text(0, row, kNoStyle, "second");
    ++row;
    // The farthest cell a sheet has: still in row order, and it costs one row.
    w.number(255, 65535, kNoStyle, 42);
    w.endOfFile();
    return wkstest::WriteSheetFile(path, w);
}

// Column by column, with later cells over earlier ones: written gathered.
bool WriteGathered(const std::string& path) {
    WksWriter w;
    // Row 9 is 15 points high, libxlsxwriter's own default, which is not this sheet's.
    w.version(4).extent(3, 9).rowHeight(1, 480).rowHeight(6, 600).rowHeight(8, 300);
    w.style(FormatStyle(0, 1));
    for (uint32_t column = 0; column < 3; ++column) {
        for (uint32_t row = 0; row < 4; ++row) w.number(column, row, 0, column * 10 + row + 0.5);
    }
    w.text(0, 0, kNoStyle, "last");
    w.blank(1, 1, 0);
    w.number(2, 3, kNoStyle, 99);
    w.text(0, 9, kNoStyle, "bottom").text(0, 5, kNoStyle, "middle");
    w.endOfFile();
    return wkstest::WriteSheetFile(path, w);
}

// The farthest cell first, then the nearest: gathered, and costing two cells, not the
// sixteen million positions between them.
bool WriteFar(const std::string& path) {
    WksWriter w;
    w.version(4).extent(255, 65535).number(255, 65535, kNoStyle, 42).number(0, 0, kNoStyle, 1);
    w.endOfFile();
    return wkstest::WriteSheetFile(path, w);
}

WksWriter::Style Look(uint32_t font, uint8_t horizontal, uint8_t vertical, bool wrap = false) {
    WksWriter::Style s = FormatStyle(8, 0);
    s.fontNumber = font;
    s.layout = static_cast<uint8_t>(horizontal << 2 | (wrap ? 0x20 : 0) | vertical << 6);
    return s;
}

// Fonts, colours, shading, alignments, lengths and the page.
bool WriteLayout(const std::string& path) {
    WksWriter w;
    w.version(4).extent(5, 9);
    // Fonts 0 to 5: plain, bold and blue, italic and underlined, struck out, too big, none.
    w.font(0x00, "Arial", 0x22, 20)
        .font(static_cast<uint8_t>(0x01 | kBlue << 4), "Arial", 0x22, 28)
        .font(0x06, "Times New Roman", 0x12, 24)
        .font(0x08, "Courier New", 0x31, 20)
        .font(0x00, "Arial", 0x22, 1000)
        .font(0x00, "", 0x22, 0); // 5: no face, no size
    w.columnWidth(0, 2400).columnWidth(1, 480).columnWidth(1, 1440).defaultColumnWidthChars(12);
    w.defaultRowHeight(300).rowHeight(1, 720).rowHeight(2, 10000).rowHeight(4, 300).rowHeight(4,
                                                                                              500);
    // Top, bottom, left and right margins in the record's order, and landscape.
    w.pageSetup(1000, 1100, 1200, 1300, 1);

    // Styles 0 to 4: one per font; 5 to 10: horizontal codes 0 to 5; 11, 12: vertical top
    // and middle; 13: wrapped; 14: solid yellow; 15: green over grey, half and half.
    for (uint32_t font = 0; font <= 4; ++font) w.style(Look(font, 1, 0));
    for (uint8_t horizontal = 0; horizontal <= 5; ++horizontal) w.style(Look(0, horizontal, 0));
    w.style(Look(0, 1, 1)).style(Look(0, 1, 2)).style(Look(0, 1, 0, true));
    WksWriter::Style solid = Look(0, 1, 0);
    solid.shading = 1 | kYellow << 5;
    WksWriter::Style pattern = Look(0, 1, 0);
    pattern.shading = 2 | kGreen << 5 | kGrey << 9;
    w.style(solid).style(pattern);
    w.style(Look(5, 1, 0)); // 16

    for (uint32_t i = 0; i <= 4; ++i) w.text(i, 0, i, "font " + std::to_string(i));
    for (uint32_t i = 0; i <= 5; ++i) w.text(i, 1, 5 + i, "horizontal " + std::to_string(i));
    w.number(0, 2, 5, 7).number(1, 2, kNoStyle, 8); // a number of horizontal code 0, one unstyled
    w.text(0, 3, 11, "top").text(1, 3, 12, "middle").text(2, 3, 13, "a text that wraps");
    w.text(0, 4, 14, "solid").text(1, 4, 15, "pattern").blank(2, 4, 14);
    w.text(5, 0, 16, "font 5");
    w.endOfFile();
    return wkstest::WriteSheetFile(path, w);
}

} // namespace

bool WriteFixtures(const std::string& folder) {
    return WriteFormats(folder + "/formats.wks") && WriteGathered(folder + "/gathered.wks") &&
           WriteLayout(folder + "/layout.wks") && WriteFar(folder + "/far.wks");
}

} // namespace wksxlsxtest
