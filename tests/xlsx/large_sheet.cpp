/*
 * Builds a sheet of twenty columns with WksWriter and saves it at the path given. AddCell names
 * styles by their position in the order AddStyles adds them, so the two must change together. A
 * cell's content hangs only on its column and row, so both write orders give the same cells.
 */
#include "large_sheet.h"

#include "wks_writer.h"

namespace wksxlsxtest {

namespace {

using wkstest::WksWriter;

constexpr uint32_t kColumns = 20;
// A Works sheet has 65536 rows: the cells are cut to what twenty columns of them hold.
constexpr uint32_t kMostRows = 65536;
constexpr uint32_t kNoStyle = 0xFFFF;

WksWriter::Style Style(uint32_t type, uint32_t decimals, uint32_t font = 0xFFFF) {
    WksWriter::Style s;
    // Type in the low five bits, decimals in the top three: Style(6, 1) gives 6 | 1 << 5 = 38.
    // Decimals above 7 would lose their high bits.
    s.format = static_cast<uint8_t>((type & 31) | (decimals & 7) << 5);
    s.fontNumber = font;
    return s;
}

// Styles 0 to 7: fixed 2, currency 2, a date, percent 1, thousands 0, a time, a bold label
// with a border below, a shaded total.
void AddStyles(WksWriter& w) {
    w.font(0x00, "Arial", 0x22, 20).font(0x01, "Arial", 0x22, 20);
    w.style(Style(0, 2)).style(Style(2, 2)).style(Style(6, 1)).style(Style(3, 1));
    w.style(Style(4, 0)).style(Style(5, 5));
    WksWriter::Style label = Style(8, 0, 1);
    label.borders12 = 0x40; // thin bottom
    w.style(label);
    WksWriter::Style total = Style(0, 2, 0);
    total.shading = 1 | 7 << 5;
    w.style(total);
}

void AddCell(WksWriter& w, uint32_t column, uint32_t row) {
    const double n = row * 0.37 + column;
    // Columns 10 to 19 repeat the kinds of 0 to 9, with n greater by 10.
    switch (column % 10) {
    case 0: w.text(column, row, 6, "item " + std::to_string(row)); break;
    case 1: w.number(column, row, 0, n); break;
    case 2: w.number(column, row, 1, -n * 3.25); break;
    // Serials run from 36526 to 76525 and start again at row 40000.
    case 3: w.number(column, row, 2, 36526 + row % 40000); break;
    case 4: w.number(column, row, 3, n / 1000); break;
    case 5: w.formula(column, row, 7, n * 2); break;
    case 6: w.number(column, row, kNoStyle, n * 1e-3); break;
    case 7: w.text(column, row, kNoStyle, row % 3 == 0 ? "north" : "south"); break;
    case 8: w.number(column, row, 4, n * 1000); break;
    // One second a row, as a fraction of a day: row 43200 gives 0.5, noon.
    default: w.number(column, row, 5, (row % 86400) / 86400.0); break;
    }
}

} // namespace

bool WriteLargeSheet(const std::string& path, uint32_t cells, bool byColumn) {
    // Rounded up to whole rows: 101 cells give 6 rows, so 120 cells. The cap below leaves at most
    // 1310720.
    uint32_t rows = (cells + kColumns - 1) / kColumns;
    if (rows > kMostRows) rows = kMostRows;
    WksWriter w;
    w.version(4).extent(kColumns - 1, rows - 1);
    AddStyles(w);
    if (byColumn) {
        for (uint32_t column = 0; column < kColumns; ++column) {
            for (uint32_t row = 0; row < rows; ++row) AddCell(w, column, row);
        }
    } else {
        for (uint32_t row = 0; row < rows; ++row) {
            for (uint32_t column = 0; column < kColumns; ++column) AddCell(w, column, row);
        }
    }
    w.endOfFile();
    return wkstest::WriteSheetFile(path, w);
}

} // namespace wksxlsxtest
