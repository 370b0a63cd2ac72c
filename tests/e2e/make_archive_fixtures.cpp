// Writes the spreadsheets the archive tests need and no committed output should hold:
//   wks_archive_fixtures <directory>
#include <cstdio>
#include <limits>
#include <string>

#include "wks_writer.h"

using wkstest::WksWriter;
using wkstest::WriteSheetFile;

namespace {

// A row height for every row the format has: the module's lists take much of a small heap.
WksWriter Heights() {
    WksWriter w;
    w.version(4);
    for (uint32_t row = 0; row < 65536; ++row) w.rowHeight(row, 240 + row % 7 * 20);
    w.text(0, 0, 0xFFFF, "tall");
    return w;
}

// One cell at the far corner: the grid is the largest there is, as the sheet declares.
WksWriter Far() {
    WksWriter w;
    w.version(4).extent(255, 65535).text(255, 65535, 0xFFFF, "far");
    return w;
}

// One column with empty rows between its cells.
WksWriter Column() {
    WksWriter w;
    w.version(4).text(0, 0, 0xFFFF, "top").text(0, 3, 0xFFFF, "fourth").number(0, 5, 0xFFFF, 6);
    return w;
}

// A value of every kind, in the forms that have a value of their own and those that keep
// their text: true/false, date and time codes at their edges, formula results and errors.
WksWriter Typed() {
    constexpr uint32_t kTrueFalse = 0, kDate = 1, kTime = 2, kUnstyled = 0xFFFF;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    WksWriter w;
    w.version(4).formatStyle(5, 1).formatStyle(6, 0).formatStyle(5, 2);
    // Row 1: the shortest decimal of each double, a point whatever the locale.
    w.number(0, 0, kUnstyled, 1234.5).number(1, 0, kUnstyled, 0.1).number(2, 0, kUnstyled, 1e21);
    w.number(3, 0, kUnstyled, -0.0).number(4, 0, kUnstyled, nan).number(5, 0, kUnstyled, infinity);
    // Row 2: true/false of zero, minus zero, any other number, a NaN.
    w.number(0, 1, kTrueFalse, 0).number(1, 1, kTrueFalse, -0.0).number(2, 1, kTrueFalse, 2);
    w.number(3, 1, kTrueFalse, nan);
    // Row 3: a date, day 0, 29 February 1900 (no such day), a day before the first ('*').
    w.number(0, 2, kDate, 36526).number(1, 2, kDate, 0).number(2, 2, kDate, 60);
    w.number(3, 2, kDate, -1);
    // Row 4: a time, and one within half a second of the next day: the midnight it shows.
    w.number(0, 3, kTime, 0.75).number(1, 3, kTime, 1 - 0.4 / 86400);
    // Row 5: formula results, the two error marks, a text and a blank.
    w.formula(0, 4, kUnstyled, 2.5).formula(1, 4, kDate, 36527);
    w.formulaBytes(2, 4, kUnstyled, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF});
    w.formulaBytes(3, 4, kUnstyled, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F});
    w.text(4, 4, kUnstyled, "text").blank(5, 4, kDate);
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wks_archive_fixtures DIRECTORY\n");
        return 1;
    }
    const std::string directory = argv[1];
    bool ok = WriteSheetFile(directory + "/heights.wks", Heights().endOfFile());
    ok = WriteSheetFile(directory + "/far.wks", Far().endOfFile()) && ok;
    ok = WriteSheetFile(directory + "/column.wks", Column().endOfFile()) && ok;
    ok = WriteSheetFile(directory + "/typed.wks", Typed().endOfFile()) && ok;
    return ok ? 0 : 1;
}
