// libwks as a program uses it: the shared library, default options, every cell read with
// wks_next_cell and copied out before the next call takes its text away, its style copied
// out before wks_close takes the style records away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module_reader.h"
#include "wks.h"

namespace wksvalues {

struct LibraryCell {
    wks_cell cell; // its text and style pointers are not kept
    wks_style style;
    std::optional<std::string> text;
    uint64_t block = 0; // wks_cell_block after the cell
};

struct LibrarySheet {
    wks_status opened = WKS_BAD_ARGUMENT; // what wks_open_* gave
    wks_sheet_info info{};                // valid when the sheet opened
    std::vector<IndexLength> columnWidths;
    std::vector<IndexLength> rowHeights;
    std::vector<LibraryCell> cells;
    wks_status end = WKS_BAD_ARGUMENT; // what ended wks_next_cell, when the sheet opened
    // Empty when every cell's style pointer held as wks.h says: never null, one record per
    // style number, each unchanged from its first cell until wks_close; else what failed.
    std::string styleFault;
};

bool Opened(wks_status status);
// The records' fields are the same (their padding aside).
bool SameStyle(const wks_style& a, const wks_style& b);

// The bytes through wks_open_read, with options (null: the defaults).
LibrarySheet ReadWithLibrary(const Bytes& bytes, const wks_options* options = nullptr);
// The number and formula cells' texts of a reading without them, each rendered with
// wks_cell_render_text twice: as the cell is read, and again once every cell has been read
// (the sheet still open). One entry per cell, nullopt for the other kinds and for an empty
// rendering; fault says what failed (a status, or the two renderings differing).
struct RenderedTexts {
    std::vector<std::optional<std::string>> texts;
    std::string fault;
};
RenderedTexts RenderWithoutNumberTexts(const Bytes& bytes);

// What differs between whole, the bytes read whole, and the same bytes read in count parts
// of blocks of block records, the parts' cells merged block by block: empty when nothing
// does (the cells, their texts and styles, the end, whether the sheet is empty).
std::string PartedReadingFault(const Bytes& bytes, const LibrarySheet& whole, uint32_t count,
                               uint32_t block);

// The file through wks_open_path.
LibrarySheet ReadPathWithLibrary(const std::string& path);

} // namespace wksvalues
