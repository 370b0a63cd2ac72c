// The sheet the fault sweeps run over: every record kind the reader knows, enough fonts and
// styles to make their indexes grow, records too short for their fields, unknown types, and
// every kind of cell, each with what it is so a sweep knows what its failure should give.
// The fuzzers' seed maker writes it out too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wks_writer.h"

namespace wkstest {

// What a delivered cell is, as far as its texts go.
enum class CellKind : char {
    Blank = 'B',   // no text, no text call
    Numeric = 'N', // one text call for the formatted value; without it the cell has no text
    Mark = 'E',    // an error mark: one text call; without it the cell has no text
    Text = 'T',    // one text call; without it there is no element
    Joined = 'J',  // a text and its continuation: two calls; without the second, the first part
};

struct SweepFixture {
    std::vector<uint8_t> bytes;
    std::vector<CellKind> cells; // in delivery order
};

// More fonts and styles than an index's first block holds.
constexpr uint32_t kSweepFonts = 18;
constexpr uint32_t kSweepStyles = 20;

inline SweepFixture MakeSweepFixture() {
    using Bytes = WksWriter::Bytes;
    SweepFixture f;
    WksWriter w;
    w.version(4)
        .extent(20, 300)
        .defaultColumnWidthChars(12)
        .columnWidthChars(3, 15)
        .columnWidth(5, 2000)
        .columnWidth(300, 100)
        .rowHeight(2, 400)
        .rowHeight(7, 0x8000 | 300)
        .defaultRowHeight(260)
        .pageSetup(1000, 1100, 1200, 1300, 0)
        .sheetFlags(1, 0, 1);
    for (uint32_t i = 0; i < kSweepFonts; ++i) {
        w.font(static_cast<uint8_t>(i * 0x13), "Face" + std::to_string(i), 0x22, 20 + 2 * i);
    }
    w.font(0x01, std::string(32, 'W'), 0x31, 24); // a face filling its field
    w.record(0x5456, Bytes(20, 0x41));            // too short for a font: ignored
    // Every format type with a few decimals, fonts named and missing, borders and shading.
    for (uint32_t i = 0; i < kSweepStyles; ++i) {
        WksWriter::Style s;
        s.format = static_cast<uint8_t>((i % 15) | (i % 4) << 5);
        s.layout = static_cast<uint8_t>((i % 8) << 2 | (i & 1) | (i % 3) << 6);
        s.borders12 = static_cast<uint8_t>(i * 0x21);
        s.borders34 = static_cast<uint8_t>(i * 0x07);
        s.fontNumber = i % 5 == 4 ? 0xFFFF : i;
        s.shading = (i * 0x0A41u) & 0xFFFF;
        s.borderColours12 = static_cast<uint8_t>(i * 0x35);
        s.borderColours34 = static_cast<uint8_t>(i * 0x53);
        w.style(s);
    }
    w.formatStyle(6, 2).formatStyle(13, 0).formatStyle(10, 3); // a date, a fraction, percent
    w.record(0x545A, Bytes(4, 0));                             // too short for a style: ignored
    w.record(0x4321, Bytes{1, 2, 3});                          // a type the reader gives no meaning

    using K = CellKind;
    w.blank(0, 0, 0);
    f.cells.push_back(K::Blank);
    w.number(1, 0, 1, 1234.5);
    f.cells.push_back(K::Numeric);
    w.number(2, 0, 21, 36526.75); // a date style
    f.cells.push_back(K::Numeric);
    w.number(3, 0, 22, -2.375); // a fraction style
    f.cells.push_back(K::Numeric);
    w.number(4, 1, 99, 7.0); // a style that does not exist
    f.cells.push_back(K::Numeric);
    w.text(0, 1, 2, "plain text");
    f.cells.push_back(K::Text);
    w.text(1, 1, 3, "first part ").continuation(1, 1, "and the rest");
    f.cells.push_back(K::Joined);
    w.text(2, 1, 4, "other ").continuation(2, 1, "continued", 57);
    f.cells.push_back(K::Joined);
    w.text(3, 1, 5, "not joined").continuation(9, 9, "another cell's"); // skipped unread
    f.cells.push_back(K::Text);
    w.text(4, 2, 6, "late text", 0x0033);
    f.cells.push_back(K::Text);
    w.text(5, 2, 0, ""); // an empty text: a cell without text
    f.cells.push_back(K::Blank);
    w.record(0x000F, Bytes{6, 2, 0, 0, 0, 0}); // too short for a text: no element
    w.formula(0, 3, 7, 0.125);
    f.cells.push_back(K::Numeric);
    w.formula(1, 3, 8, 99.5, 0x5434);
    f.cells.push_back(K::Numeric);
    w.formulaBytes(2, 3, 0, Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0xFF});
    f.cells.push_back(K::Mark); // not available
    w.formulaBytes(3, 3, 0, Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x7F});
    f.cells.push_back(K::Mark);                                   // error
    w.formulaBytes(4, 3, 0, Bytes{1, 0, 0, 0, 0, 0, 0xF0, 0x7F}); // special, no mark: none
    w.compact(0, 4, 9, 123u << 2 | 2u);
    f.cells.push_back(K::Numeric);
    w.compact(1, 4, 10, 0x40590000u); // 100.0 as the upper half of a double
    f.cells.push_back(K::Numeric);
    w.compact(2, 4, 11, 12345u << 2 | 3u); // 123.45
    f.cells.push_back(K::Numeric);
    w.rowHeight(9, 500);              // a settings record among the cells: skipped
    w.record(0x7654, Bytes(9, 0xEE)); // unknown among the cells: skipped
    w.record(0x000E, Bytes(8, 0));    // too short for a number: no element
    w.number(19, 299, 12, 1e300);
    f.cells.push_back(K::Numeric);
    w.text(6, 5, 13, "last");
    f.cells.push_back(K::Text);
    // Every style in use, so that dropping any font or style shows in the output.
    for (uint32_t style = 0; style < kSweepStyles + 3; ++style) {
        w.blank(10, 10 + style, style);
        f.cells.push_back(K::Blank);
    }
    w.endOfFile();
    w.number(0, 9, 0, 1.0); // after the end-of-file record: never read
    f.bytes = w.build();
    return f;
}

// A file's records by their framing; a cut record at the end is left out.
inline std::vector<std::vector<uint8_t>> SplitRecords(const std::vector<uint8_t>& file) {
    std::vector<std::vector<uint8_t>> records;
    size_t at = 0;
    while (file.size() - at >= 4) {
        const size_t size = 4 + (file[at + 2] | file[at + 3] << 8);
        if (file.size() - at < size) break;
        records.emplace_back(file.begin() + at, file.begin() + at + size);
        at += size;
    }
    return records;
}

inline std::vector<uint8_t> JoinRecords(const std::vector<std::vector<uint8_t>>& records,
                                        size_t count, size_t skip = SIZE_MAX) {
    std::vector<uint8_t> file;
    for (size_t i = 0; i < count && i < records.size(); ++i) {
        if (i != skip) file.insert(file.end(), records[i].begin(), records[i].end());
    }
    return file;
}

} // namespace wkstest
