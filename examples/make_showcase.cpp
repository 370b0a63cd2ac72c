// Writes examples/showcase.wks, a small sheet that shows what the reader renders:
//   make_showcase examples/showcase.wks
#include <cstdio>

#include "wks_writer.h"

using wkstest::WksWriter;
using wkstest::WriteSheetFile;

namespace {

// Colour indices of the sheet's palette.
constexpr uint32_t kRed = 6, kBlue = 2, kYellow = 7, kGrey = 15, kGreen = 12;

// Horizontal codes 1 left, 2 centre, 3 right, 4 justify, 5 centre across; vertical codes
// 0 bottom, 1 top, 2 middle.
uint8_t Layout(uint8_t horizontal, uint8_t vertical, bool wrap = false) {
    return static_cast<uint8_t>(horizontal << 2 | (wrap ? 0x20 : 0) | vertical << 6);
}

uint8_t Format(uint8_t type, uint8_t decimals) {
    return static_cast<uint8_t>(type | (decimals & 7) << 5);
}

WksWriter::Style Style(uint8_t format, uint8_t layout, uint32_t font = 0) {
    WksWriter::Style s;
    s.format = format;
    s.layout = layout;
    s.fontNumber = font;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_showcase OUTPUT.wks\n");
        return 1;
    }
    WksWriter w;
    w.version(4).extent(2, 17);
    // Fonts 0 to 3: body, heading (bold), emphasis (italic, underline, blue), strike-out.
    w.font(0x00, "Arial", 0x22, 20)
        .font(0x01, "Arial", 0x22, 28)
        .font(static_cast<uint8_t>(0x06 | kBlue << 4), "Times New Roman", 0x12, 24)
        .font(0x08, "Courier New", 0x31, 20);
    // A wide first column, a tall row for the vertical alignments.
    w.columnWidth(0, 2400).columnWidth(1, 1440).columnWidth(2, 1440).rowHeight(13, 720);

    // Styles 0 to 15.
    // clang-format off
    w.style(Style(Format(8, 0), Layout(1, 0), 1));            // 0 heading
    w.style(Style(Format(8, 0), Layout(1, 0)));               // 1 label
    w.style(Style(Format(0, 2), Layout(3, 0)));               // 2 fixed, 2 decimals
    w.style(Style(Format(2, 2), Layout(3, 0)));               // 3 currency
    w.style(Style(Format(3, 1), Layout(3, 0)));               // 4 percent
    w.style(Style(Format(4, 0), Layout(3, 0)));               // 5 thousands
    w.style(Style(Format(1, 3), Layout(3, 0)));               // 6 scientific
    w.style(Style(Format(6, 1), Layout(3, 0)));               // 7 a date form
    w.style(Style(Format(5, 2), Layout(3, 0)));               // 8 a time form
    w.style(Style(Format(11, 0), Layout(3, 0)));              // 9 a fraction
    w.style(Style(Format(13, 2), Layout(3, 0)));              // 10 currency, red when negative
    WksWriter::Style shaded = Style(Format(8, 0), Layout(2, 2));
    shaded.shading = 1 | kYellow << 5;                        // solid yellow
    shaded.borders12 = 0x22;                                  // thick top and bottom
    shaded.borders34 = 0x44;                                  // thin left and right
    shaded.borderColours12 = kRed | kRed << 4;
    shaded.borderColours34 = kBlue | kBlue << 4;
    w.style(shaded);                                          // 11
    w.style(Style(Format(8, 0), Layout(1, 0, true), 2));      // 12 emphasis, wrapped
    w.style(Style(Format(8, 0), Layout(2, 1), 3));            // 13 strike-out, centred, top
    WksWriter::Style dotted = Style(Format(8, 0), Layout(3, 2));
    dotted.shading = 2 | kGreen << 5 | kGrey << 9;            // a 50% pattern, blended
    dotted.borders12 = 0x51;                                  // dotted top, dashed bottom
    dotted.borders34 = 0x77;                                  // double left and right
    w.style(dotted);                                          // 14
    w.style(Style(Format(8, 0), Layout(2, 2)));               // 15 centred, middle
    w.style(Style(Format(6, 3), Layout(3, 0)));               // 16 another date form
    w.style(Style(Format(7, 0), Layout(3, 0)));               // 17 and another
    // clang-format on

    w.text(0, 0, 0, "What the reader renders").text(1, 0, 0, "Value");
    // clang-format off
    const struct {
        const char* label;
        uint32_t style;
        double value;
    } numbers[] = {
        {"General", 0xFFFF, 1234.5},      {"Fixed, 2 decimals", 2, 3.14159},
        {"Currency", 3, -1234.5},         {"Percent", 4, 0.125},
        {"Thousands", 5, 1234567.891},    {"Scientific", 6, 6.02214e23},
        {"Date", 7, 36526},               {"Another date", 16, 36526},
        {"And another", 17, 44561.5},     {"Time", 8, 0.75},
        {"Fraction", 9, 3.375},           {"Red when negative", 10, -42},
    };
    // clang-format on
    uint32_t row = 1;
    for (const auto& n : numbers) {
        w.text(0, row, 1, n.label).number(1, row, n.style, n.value);
        ++row;
    }
    // Row 14 (index 13) is the tall one.
    w.text(0, 13, 15, "Tall row, centred").text(1, 13, 11, "Shaded").text(2, 13, 14, "Dotted");
    w.text(0, 14, 12, "A text that goes on").continuation(0, 14, " in a second record");
    w.text(0, 15, 13, "Struck out").formula(1, 15, 2, 2.5);
    w.text(0, 16, 1, "Quotes \"and\", commas").blank(1, 16, 11);
    w.endOfFile();

    return WriteSheetFile(argv[1], w) ? 0 : 1;
}
