// Writes the fixture files that the host dumps on every target, one per family of forms:
//
//   make_fixtures <out dir>
//
// Each file is made in code, so both targets dump the same bytes without any file being
// committed. A style is stored per format, and every value of a family is shown in each.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "wks_writer.h"

using wkstest::WksWriter;
using wkstest::WriteSheetFile;

namespace {

struct Format {
    uint32_t type;
    uint32_t decimals;
};

// One row per format (style number = row index), one column per value.
WksWriter FormsFile(const std::vector<Format>& formats, const std::vector<double>& values) {
    WksWriter w;
    w.version(4);
    for (const Format& f : formats) w.formatStyle(f.type, f.decimals);
    for (uint32_t row = 0; row < formats.size(); ++row) {
        for (uint32_t column = 0; column < values.size(); ++column) {
            w.number(column, row, row, values[column]);
        }
    }
    return w;
}

std::vector<Format> Decimals(uint32_t type, std::vector<uint32_t> decimals) {
    std::vector<Format> formats;
    for (uint32_t d : decimals) formats.push_back({type, d});
    return formats;
}

std::vector<Format> operator+(std::vector<Format> a, const std::vector<Format>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

WksWriter Numbers() {
    // Every plain form with a few decimals, and the format types that fall back to general.
    const std::vector<Format> formats =
        Decimals(0, {0, 2, 15}) + Decimals(1, {0, 3, 15}) + Decimals(2, {0, 2}) +
        Decimals(3, {0, 1}) + Decimals(4, {0, 2}) + Decimals(5, {1}) + Decimals(10, {0, 2}) +
        Decimals(13, {2}) + Decimals(14, {0}) + Decimals(8, {0}) + Decimals(15, {0});
    const std::vector<double> values = {0.0,           -0.0,   1.0,     -1.0,  0.125, 0.5,
                                        2.675,         1234.5, -1234.5, 3.7,   -0.4,  1e-5,
                                        123456789.987, 1e15,   -2.5e20, 1e300, 0.001, 7.0};
    WksWriter w = FormsFile(formats, values);
    // General form through cells of no stored style and of a style number that names none.
    for (uint32_t column = 0; column < values.size(); ++column) {
        w.number(column, 40, 0xFFFF, values[column]);
    }
    w.compact(0, 41, 0, 0x00000642).compact(1, 41, 3, 0xFFFFFF9E);
    w.formula(0, 42, 2, 99.5).formula(1, 42, 4, -12345.678, 0x5434);
    return w;
}

WksWriter Dates() {
    const std::vector<Format> formats =
        Decimals(6, {0, 1, 2, 3, 4, 5, 6, 7}) + Decimals(7, {0, 1, 2, 3});
    return FormsFile(formats, {1.0, 59.0, 60.0, 61.0, 35000.0, 36526.0, 36526.75, 36892.0, 0.4,
                               2958465.0, -1.0, 45000.5});
}

WksWriter Times() {
    const std::vector<Format> formats = Decimals(5, {2, 3, 4, 5});
    return FormsFile(
        formats, {0.0, 0.25, 0.5, 0.75, 0.0000058, 0.0000057, 1.5, 0.999999, 36526.1234, -0.25});
}

WksWriter Fractions() {
    const std::vector<Format> formats =
        Decimals(11, {0, 1, 2, 3, 4, 5, 6, 7, 8}) + Decimals(12, {0, 2, 3, 4, 8});
    return FormsFile(formats, {1.5, 2.75, 0.1, 0.5, 0.375, 3.14159265, 0.142857, 0.001, 0.99,
                               3.9999, -1.25, 12345.678});
}

WksWriter Texts() {
    WksWriter w;
    w.version(4);
    w.text(0, 0, 0xFFFF, "plain").text(1, 0, 0xFFFF, "").text(2, 0, 0xFFFF, "say \"hi\" \\ back");
    w.text(3, 0, 0xFFFF, "high \xe9\xfc\xa3 bytes\ttab");
    w.text(0, 1, 0xFFFF, "joined ")
        .continuation(0, 1, "with more")
        .continuation(0, 1, " and more", 57);
    w.text(1, 1, 0xFFFF, std::string(300, 'L'));
    w.text(2, 1, 0xFFFF, "late kind", 51);
    w.blank(4, 1, 0xFFFF);
    w.formulaBytes(0, 2, 0xFFFF, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F});
    w.formulaBytes(1, 2, 0xFFFF, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF});
    w.formula(2, 2, 0xFFFF, 6.25);
    w.endOfFile();
    return w;
}

WksWriter Styles() {
    WksWriter w;
    w.version(4).extent(9, 20).defaultColumnWidthChars(12).columnWidthChars(1, 20);
    w.columnWidth(3, 2000).columnWidth(4, 0).defaultRowHeight(260).rowHeight(2, 400).rowHeight(5,
                                                                                               600);
    w.pageSetup(1000, 1100, 1200, 1300, 1).sheetFlags(1, 0, 1);
    w.font(0x00, "Arial", 0x22, 20)
        .font(0x1F, "Courier New", 0x31, 24)
        .font(0x96, "Times", 0x12, 17);
    WksWriter::Style s;
    for (uint32_t i = 0; i < 8; ++i) {
        s.format = static_cast<uint8_t>(i * 5);
        s.layout = static_cast<uint8_t>(i * 0x24 + (i & 1));
        s.borders12 = static_cast<uint8_t>(i * 0x13);
        s.borders34 = static_cast<uint8_t>(0x87 - i * 0x11);
        s.fontNumber = i % 4; // font 3 names none
        s.shading = static_cast<uint32_t>(i * 0x1234 + i);
        s.borderColours12 = static_cast<uint8_t>(i * 0x21);
        s.borderColours34 = static_cast<uint8_t>(0xF0 - i * 0x1F);
        w.style(s);
    }
    for (uint32_t i = 0; i < 8; ++i) {
        w.number(i, 0, i, 1234.5 * (i + 1)).text(i, 1, i, "styled").blank(i, 2, i);
    }
    w.number(0, 3, 77, 1.0); // a style number that names none
    w.endOfFile();
    return w;
}

// The forms that show the locale's characters: a currency amount, a thousands separator,
// decimals, and a 12-hour time.
WksWriter Intl() {
    const std::vector<Format> formats = {{2, 2}, {4, 2}, {5, 2}, {5, 3}, {13, 2}, {14, 1}};
    return FormsFile(formats, {1234567.5, -1234.5, 0.25, 0.75});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fixtures <out dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // clang-format off
    const struct {
        const char* name;
        WksWriter writer;
    } files[] = {
        {"numbers", Numbers()}, {"dates", Dates()}, {"times", Times()}, {"fractions", Fractions()},
        {"texts", Texts()},     {"styles", Styles()}, {"intl", Intl()},
    };
    // clang-format on
    for (const auto& file : files) {
        if (!WriteSheetFile(dir + "/" + file.name + ".wks", file.writer)) return 1;
    }
    return 0;
}
