// Writes the spreadsheets the archive tests need and no committed output should hold:
//   wks_archive_fixtures <directory>
#include <cstdio>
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

// One cell at the far corner: the grid is the largest there is.
WksWriter Far() {
    WksWriter w;
    w.version(4).text(255, 65535, 0xFFFF, "far");
    return w;
}

// One column with empty rows between its cells.
WksWriter Column() {
    WksWriter w;
    w.version(4).text(0, 0, 0xFFFF, "top").text(0, 3, 0xFFFF, "fourth").number(0, 5, 0xFFFF, 6);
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
    return ok ? 0 : 1;
}
