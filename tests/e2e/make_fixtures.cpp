// Writes the spreadsheets the end-to-end tests convert, each showing one area (codepages/: the
// texts of other code pages):
//   wks_e2e_fixtures <directory>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "wks_writer.h"

using wkstest::WksWriter;
using wkstest::WriteSheetFile;

namespace {

// Palette indices.
constexpr uint32_t kBlue = 2, kCyan = 3, kGreen = 4, kMagenta = 5, kRed = 6, kYellow = 7,
                   kNavy = 10;

WksWriter::Style Plain(uint8_t layout, uint32_t font = 0xFFFF) {
    WksWriter::Style s;
    s.format = 8; // the general form
    s.layout = layout;
    s.fontNumber = font;
    return s;
}

// Texts that need quoting in CSV, escaping in JSON and HTML, and the Windows-1252 bytes
// that differ from Latin-1, the unassigned ones among them.
WksWriter Texts() {
    WksWriter w;
    w.version(3);
    w.text(0, 0, 0xFFFF, "plain")
        .text(1, 0, 0xFFFF, "comma, here")
        .text(2, 0, 0xFFFF, "say \"hi\"")
        .text(0, 1, 0xFFFF, "two\r\nlines")
        .text(1, 1, 0xFFFF, "tab\there \\ back\x01slash <b>&amp;</b>")
        .text(2, 1, 0xFFFF, "\x80 \x81\x8D\x8F\x90\x9D \x93quoted\x94 caf\xE9 \xFF")
        .number(0, 2, 0xFFFF, 42)
        .text(1, 2, 0xFFFF, "trailing ")
        .number(2, 2, 0xFFFF, -0.5);
    return w;
}

// Every horizontal and vertical code, the wrap flag, every border code, font flags and
// colours, shading patterns, widths and heights: row 8 asks for the tallest height a record
// holds, row 9 for two heights (the file's last stands), row 10 for the biggest font; Q1 is
// a text in a column of no width.
WksWriter Layout() {
    WksWriter w;
    w.version(4);
    w.defaultColumnWidthChars(12).columnWidth(3, 2880).rowHeight(1, 480).defaultRowHeight(300);
    w.pageSetup(720, 1080, 360, 540, 2).sheetFlags(1, 0, 2);
    w.rowHeight(7, 0xFFFF).rowHeight(8, 300).rowHeight(8, 600).columnWidth(16, 0);
    w.font(0x0F, "Arial Black", 0x22, 22)
        .font(static_cast<uint8_t>(kRed << 4), "Courier New", 0x31, 20);
    w.font(0, "Arial", 0x22, 0xFFFF);
    // clang-format off
    for (uint8_t h = 0; h < 8; ++h) w.style(Plain(static_cast<uint8_t>(h << 2)));        // 0-7
    for (uint8_t v = 0; v < 4; ++v) w.style(Plain(static_cast<uint8_t>(v << 6 | 0x20))); // 8-11
    for (uint8_t code = 0; code < 16; ++code) {                                          // 12-27
        WksWriter::Style s = Plain(0);
        s.borders12 = static_cast<uint8_t>(code | code << 4);
        s.borders34 = static_cast<uint8_t>(code | code << 4);
        s.borderColours12 = static_cast<uint8_t>(kRed | kBlue << 4);
        s.borderColours34 = static_cast<uint8_t>(kGreen | kYellow << 4);
        w.style(s);
    }
    w.style(Plain(0, 0)).style(Plain(0, 1)).style(Plain(0, 7));                          // 28-30
    WksWriter::Style shade = Plain(0);
    for (uint32_t pattern : {1u, 2u, 11u}) {                                             // 31-33
        shade.shading = pattern | kYellow << 5 | kBlue << 9;
        w.style(shade);
    }
    w.style(Plain(0, 2));                                                                // 34
    // clang-format on
    for (uint32_t style = 0; style < 12; ++style) {
        w.text(style % 4, style / 4, style, "h" + std::to_string(style));
    }
    for (uint32_t style = 12; style < 28; ++style) w.blank(style - 12, 4, style);
    w.text(0, 5, 28, "bold italic underline strike").text(1, 5, 29, "red mono").number(2, 5, 30, 7);
    w.blank(0, 6, 31).blank(1, 6, 32).text(2, 6, 33, "on a pattern");
    w.text(0, 7, 0xFFFF, "tallest").text(0, 8, 0xFFFF, "twice").text(0, 9, 34, "biggest");
    w.text(16, 0, 0xFFFF, "hidden");
    return w;
}

// Cells out of order, one position written twice, a blank cell that widens the grid.
WksWriter Overlap() {
    WksWriter w;
    w.version(3);
    w.text(2, 1, 0xFFFF, "C2")
        .text(0, 0, 0xFFFF, "first")
        .text(0, 0, 0xFFFF, "second")
        .blank(4, 3, 0xFFFF)
        .text(1, 2, 0xFFFF, "B3");
    return w;
}

// Settings only and no end-of-file record: a sheet with no cells.
WksWriter NoCells() {
    WksWriter w;
    w.version(4).columnWidth(0, 1200).rowHeight(0, 360);
    return w;
}

// The last record is cut short: the cells before it stand.
WksWriter Cut() {
    WksWriter w;
    w.version(4)
        .text(0, 0, 0xFFFF, "kept")
        .number(1, 0, 0xFFFF, 1)
        .rawHeader(0x000F, 40)
        .raw({0, 0, 1});
    return w;
}

// Version 2: the reader refuses it.
WksWriter OldVersion() {
    WksWriter w;
    w.version(2).text(0, 0, 0xFFFF, "never seen");
    return w;
}

// What the page drawing test looks for: B2 solid green in a tall row, C2 solid blue inside a
// thick red frame, D2 solid magenta in a column three times as wide. The row and column are
// of lengths with fractions, which a comma locale would write with a comma.
WksWriter Render() {
    WksWriter w;
    w.version(4).columnWidth(3, 2900).rowHeight(1, 970);
    WksWriter::Style green = Plain(0), blue = Plain(0), magenta = Plain(0);
    green.shading = 1 | kGreen << 5;
    blue.shading = 1 | kBlue << 5;
    blue.borders12 = 0x22;
    blue.borders34 = 0x22;
    blue.borderColours12 = kRed | kRed << 4;
    blue.borderColours34 = kRed | kRed << 4;
    magenta.shading = 1 | kMagenta << 5;
    w.style(green).style(blue).style(magenta);
    w.text(0, 0, 0xFFFF, "corner")
        .text(1, 1, 0, "Go")
        .blank(2, 1, 1)
        .blank(3, 1, 2)
        .text(4, 2, 0xFFFF, "end");
    return w;
}

// Texts running on over their neighbours, one colour each for the page drawing test: B2 to
// the right until E2 cuts it, E3 to the left, C4 both ways, B5 wrapped and kept in its
// column; row 6 holds nothing but gridlines; row 7's record holds a big font to 15 points,
// A7 marks its height and D7 has thin navy borders. A1 marks where column A lies.
WksWriter Overflow() {
    WksWriter w;
    w.version(4).rowHeight(6, 300);
    for (const uint32_t colour : {kRed, kBlue, kGreen, kMagenta}) {
        w.font(static_cast<uint8_t>(colour << 4 | 1), "Arial", 0x22, 40); // bold, 20 points
    }
    w.font(0, "Arial", 0x22, 96);
    WksWriter::Style left = Plain(1 << 2, 0), right = Plain(3 << 2, 1), centre = Plain(2 << 2, 2),
                     wrapped = Plain(1 << 2 | 0x20, 3), yellow = Plain(0), cyan = Plain(0),
                     big = Plain(1 << 2, 4), framed = Plain(0);
    yellow.shading = 1 | kYellow << 5;
    cyan.shading = 1 | kCyan << 5;
    framed.borders12 = framed.borders34 = 0x11;
    framed.borderColours12 = framed.borderColours34 = kNavy | kNavy << 4;
    for (const WksWriter::Style& s : {left, right, centre, wrapped, yellow, cyan, big, framed}) {
        w.style(s);
    }
    w.blank(0, 0, 4)
        .text(1, 1, 0, std::string(40, 'M'))
        .text(4, 1, 0xFFFF, "stop")
        .text(4, 2, 1, std::string(12, 'H'))
        .text(2, 3, 2, std::string(10, 'H'))
        .text(1, 4, 3, "HH HH HH HH HH HH HH HH")
        .blank(0, 6, 5)
        .text(1, 6, 6, "Big")
        .blank(3, 6, 7);
    return w;
}

// Spaces as the cells hold them and gridlines over columns of different widths, for the page
// drawing test: A1 to D1 are shaded yellow, cyan, yellow, cyan to mark the columns, which are
// 10, 5, 20 and 5 characters wide; row 2 is empty. A3 is indented by spaces (red), A4 is not
// (blue), A5 has spaces inside (green) and A6 a line end (magenta).
WksWriter Spaces() {
    WksWriter w;
    w.version(4).columnWidth(1, 480).columnWidth(2, 1920).columnWidth(3, 480);
    for (const uint32_t colour : {kRed, kBlue, kGreen, kMagenta}) {
        w.font(static_cast<uint8_t>(colour << 4 | 1), "Arial", 0x22, 40); // bold, 20 points
    }
    WksWriter::Style yellow = Plain(0), cyan = Plain(0);
    yellow.shading = 1 | kYellow << 5;
    cyan.shading = 1 | kCyan << 5;
    w.style(Plain(1 << 2, 0)).style(Plain(1 << 2, 1)).style(Plain(1 << 2, 2));
    w.style(Plain(1 << 2, 3)).style(yellow).style(cyan);
    w.blank(0, 0, 4).blank(1, 0, 5).blank(2, 0, 4).blank(3, 0, 5).text(4, 0, 0xFFFF, "E");
    w.text(0, 2, 0, "     MM")
        .text(0, 3, 1, "MM")
        .text(0, 4, 2, "M     M")
        .text(0, 5, 3, "two\r\nlines");
    return w;
}

// Texts written under the Cyrillic Windows code page, 1251, a face name among them: read
// right only with --codepage cp1251.
WksWriter Cyrillic() {
    WksWriter w;
    w.version(4);
    w.font(0, "\xD8\xF0\xE8\xF4\xF2", 0x22, 20); // "Shrift"
    w.style(Plain(0, 0));
    w.text(0, 0, 0xFFFF, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0") // "Privet, mir"
        .text(0, 1, 0, "\xC8\xF2\xEE\xE3\xEE")                     // "Itogo"
        .number(1, 1, 0xFFFF, 12.5)
        .text(0, 2, 0xFFFF, "\xB8\xA8 \xB9 \x88"); // yo, Yo, numero, euro
    return w;
}

// The texts of a sheet written under one code page, one a row in column A beside a number:
// what --codepage auto guesses from, and what the hint of another page reads.
WksWriter CodePageTexts(std::initializer_list<const char*> texts) {
    WksWriter w;
    w.version(4);
    uint32_t row = 0;
    for (const char* text : texts) {
        w.text(0, row, 0xFFFF, text).number(1, row, 0xFFFF, row + 1);
        ++row;
    }
    return w;
}

// Czech and Polish under Windows' Central European page: "Přehled příjmů a výdajů",
// "Zaměstnanci: Dvořák, Šťastný, Žižka", "Łódź, Kraków, Gdańsk".
WksWriter TextsCp1250() {
    return CodePageTexts({"P\xF8\x65hled p\xF8\xEDjm\xF9 a v\xFD\x64\x61j\xF9",
                          "Zam\xECstnanci: Dvo\xF8\xE1k, \x8A\x9D\x61stn\xFD, \x8Ei\x9Eka",
                          "\xA3\xF3\x64\x9F, Krak\xF3w, Gda\xF1sk"});
}

// Greek under Windows' Greek page, with the capital alpha with tonos that ISO-8859-7 places
// elsewhere: "Σύνολο εσόδων", "Άθροισμα μηνός Ιανουαρίου", "Ελληνικά".
WksWriter TextsCp1253() {
    return CodePageTexts({"\xD3\xFD\xED\xEF\xEB\xEF \xE5\xF3\xFC\xE4\xF9\xED",
                          "\xA2\xE8\xF1\xEF\xE9\xF3\xEC\xE1 \xEC\xE7\xED\xFC\xF2 "
                          "\xC9\xE1\xED\xEF\xF5\xE1\xF1\xDF\xEF\xF5",
                          "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC"});
}

// German and French under DOS (cp850): "Umsätze für März", "Größe der Bäckerei", "Café crème,
// déjà vu", "Übersicht", "Schöne Grüße aus Köln, Düsseldorf und Nürnberg".
WksWriter TextsCp850() {
    return CodePageTexts({"Ums\x84tze f\x81r M\x84rz", "Gr\x94\xE1\x65 der B\x84\x63kerei",
                          "Caf\x82 cr\x8Ame, d\x82j\x85 vu", "\x9A\x62\x65rsicht",
                          "Sch\x94ne Gr\x81\xE1\x65 aus K\x94ln, D\x81sseldorf und N\x81rnberg"});
}

// Western European under Windows, as the default reads them: "Café crème", "Größe über
// Äpfel", "Señor García, año", "Björn Åkesson, Göteborg", "Crème brûlée à la façon de Genève".
WksWriter TextsCp1252() {
    return CodePageTexts({"Caf\xE9 cr\xE8me", "Gr\xF6\xDF\x65 \xFC\x62\x65r \xC4pfel",
                          "Se\xF1or Garc\xED\x61, a\xF1o", "Bj\xF6rn \xC5kesson, G\xF6teborg",
                          "Cr\xE8me br\xFBl\xE9\x65 \xE0 la fa\xE7on de Gen\xE8ve"});
}

// Plain ASCII, which reads the same in every page.
WksWriter TextsAscii() { return CodePageTexts({"Budget 2024", "Rent, power and phone", "Total"}); }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wks_e2e_fixtures DIRECTORY\n");
        return 1;
    }
    const std::string directory = argv[1];
    // clang-format off
    const struct {
        const char* name;
        WksWriter writer;
    } fixtures[] = {
        {"texts.wks", Texts().endOfFile()},   {"layout.wks", Layout().endOfFile()},
        {"overlap.wks", Overlap().endOfFile()}, {"nocells.wks", NoCells()},
        {"cut.wks", Cut()},                   {"old-version.wks", OldVersion().endOfFile()},
        {"render.wks", Render().endOfFile()}, {"cyrillic.wks", Cyrillic().endOfFile()},
        {"overflow.wks", Overflow().endOfFile()}, {"spaces.wks", Spaces().endOfFile()},
        {"codepages/cp1250.wks", TextsCp1250().endOfFile()},
        {"codepages/cp1253.wks", TextsCp1253().endOfFile()},
        {"codepages/cp850.wks", TextsCp850().endOfFile()},
        {"codepages/cp1252.wks", TextsCp1252().endOfFile()},
        {"codepages/ascii.wks", TextsAscii().endOfFile()},
    };
    // clang-format on
    // The sheets of other code pages have a folder of their own: they show the guess of
    // their page, not the outputs every other fixture is converted to.
    std::error_code error;
    std::filesystem::create_directories(directory + "/codepages", error);
    bool ok = true;
    for (const auto& f : fixtures) ok = WriteSheetFile(directory + "/" + f.name, f.writer) && ok;
    return ok ? 0 : 1;
}
