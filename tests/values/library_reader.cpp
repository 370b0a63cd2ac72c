/*
 * Reads sheets through libwks into copies that outlive the library's handle, and checks the
 * library's promises on the way. An open that succeeds, with or without cells, leads to one loop
 * that copies each cell before the next call, compares the style records while they still exist,
 * and then closes the sheet. The rendering check runs its own loop, because it needs the sheet
 * open after the last cell. The parted check repeats the ordinary reading once per part and merges
 * the copies. Checks report the failure as a string, and an empty string means none was found.
 */
#include "library_reader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace wksvalues {

namespace {

// Far more cells than any sheet read here holds: a library that never ends stops here.
constexpr size_t kCellLimit = 10000000;

// The bytes are borrowed, so they and this struct must outlive the reading. position never exceeds
// the size, which keeps the subtraction in ReadMemory from wrapping.
struct MemorySource {
    const Bytes* bytes;
    size_t position;
};

// Gives at most what is left, then 0 at the end: with 10 bytes, position 8 and a request for 4, it
// returns 2, and the next call returns 0.
long ReadMemory(void* user, void* buffer, size_t size) {
    auto* source = static_cast<MemorySource*>(user);
    size_t n = source->bytes->size() - source->position;
    if (n > size) n = size;
    // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
    if (n != 0) std::memcpy(buffer, source->bytes->data() + source->position, n);
    source->position += n;
    return static_cast<long>(n);
}

std::vector<IndexLength> Lengths(const wks_index_length* entries, uint32_t count) {
    std::vector<IndexLength> lengths;
    for (uint32_t i = 0; i < count; ++i) lengths.push_back({entries[i].index, entries[i].length});
    return lengths;
}

// Whether the cells' style pointers kept what wks.h promises, from the cells read to just
// before wks_close: a record made again, shared between two styles, changed or given back
// early shows here (and a freed one under the sanitizers too).
std::string StyleFault(const std::vector<const wks_style*>& pointers,
                       const std::vector<LibraryCell>& cells) {
    // The first record met for each style number; later cells with that number must point to the
    // same one.
    std::map<uint32_t, const wks_style*> byNumber;
    std::set<const wks_style*> seen;
    for (size_t i = 0; i < pointers.size(); ++i) {
        const wks_style* style = pointers[i];
        const std::string where = "cell " + std::to_string(i) + ": ";
        if (style == nullptr) return where + "a null style";
        // Compares the live record with the copy made when the cell was read. The number is among
        // the compared fields, so a record reused for another style shows here too.
        if (!SameStyle(*style, cells[i].style))
            return where + "its style record changed before wks_close";
        // emplace leaves an existing entry alone, so at->second is the first record for the
        // number. If style 5 came first with record A and now comes with B, the pointers differ
        // and B is reported.
        const auto [at, added] = byNumber.emplace(style->number, style);
        if (at->second != style) return where + "a second record for one style number";
        if (added && !seen.insert(style).second) return where + "one record for two numbers";
    }
    return {};
}

// Takes over an opened sheet and closes it, so the caller must not use the handle afterwards.
void ReadCells(wks_sheet* sheet, LibrarySheet* out) {
    const wks_sheet_info* info = wks_get_sheet_info(sheet);
    out->info = *info;
    out->columnWidths = Lengths(info->column_widths, info->column_width_count);
    out->rowHeights = Lengths(info->row_heights, info->row_height_count);
    // The struct copy took the library's own array pointers along; they are cleared because the
    // lists above hold the data once the sheet is closed.
    out->info.column_widths = nullptr;
    out->info.row_heights = nullptr;
    wks_cell cell;
    std::vector<const wks_style*> styles;
    // Stays WKS_OK only if the loop runs into kCellLimit, so an end of WKS_OK means that the
    // reading was stopped, not that it finished.
    out->end = WKS_OK;
    for (size_t count = 0; count < kCellLimit; ++count) {
        out->end = wks_next_cell(sheet, &cell);
        if (out->end != WKS_OK) break;
        LibraryCell copy{cell, {}, std::nullopt, wks_cell_block(sheet)};
        // Taken by length, so a zero byte inside the text would be kept; a null text stays
        // nullopt, distinct from an empty one.
        if (cell.text != nullptr) copy.text = std::string(cell.text, cell.text_length);
        copy.cell.text = nullptr;
        // Pushed even when null, so that pointers and cells share their indices and StyleFault can
        // name the cell.
        styles.push_back(cell.style);
        if (cell.style != nullptr) copy.style = *cell.style;
        copy.cell.style = nullptr;
        out->cells.push_back(std::move(copy));
    }
    // Must come before wks_close, since it reads through the library's style pointers.
    out->styleFault = StyleFault(styles, out->cells);
    wks_close(sheet);
}

} // namespace

// Field by field: the copies need not keep the records' padding.
bool SameStyle(const wks_style& a, const wks_style& b) {
    for (int i = 0; i < 4; ++i) {
        if (a.borders[i].style != b.borders[i].style || a.borders[i].colour != b.borders[i].colour)
            return false;
    }
    return a.format_code == b.format_code && a.decimals == b.decimals &&
           a.shade_colour == b.shade_colour && a.has_border == b.has_border &&
           a.has_font == b.has_font && a.number == b.number &&
           std::memcmp(a.font.face, b.font.face, sizeof(a.font.face)) == 0 &&
           a.font.size == b.font.size &&
           std::memcmp(a.font.style_flags, b.font.style_flags, sizeof(a.font.style_flags)) == 0 &&
           a.font.pitch_and_family == b.font.pitch_and_family;
}

// An empty sheet also hands out a handle, which has to be read and closed like any other.
bool Opened(wks_status status) { return status == WKS_OK || status == WKS_EMPTY_SHEET; }

// When the open fails, only opened is set; end keeps its initial WKS_BAD_ARGUMENT and the lists
// stay empty.
LibrarySheet ReadWithLibrary(const Bytes& bytes, const wks_options* options) {
    LibrarySheet out;
    MemorySource source{&bytes, 0};
    wks_sheet* sheet = nullptr;
    out.opened = wks_open_read(&ReadMemory, &source, options, &sheet);
    if (Opened(out.opened)) ReadCells(sheet, &out);
    return out;
}

namespace {

// The cell's text as wks_cell_render_text gives it, or what failed.
std::optional<std::string> Rendered(const wks_sheet* sheet, const wks_cell& cell,
                                    std::string& fault) {
    char buffer[WKS_NUMBER_TEXT_ROOM];
    uint32_t length = 0;
    const wks_status status = wks_cell_render_text(sheet, &cell, buffer, sizeof buffer, &length);
    if (status != WKS_OK) {
        fault = std::string("wks_cell_render_text gave ") + wks_status_name(status);
        return std::nullopt;
    }
    // A mismatch sets the fault but still returns the text, so the caller has to look at both.
    if (std::strlen(buffer) != length) fault = "the length is not the terminator's place";
    if (length == 0) return std::nullopt;
    return std::string(buffer, length);
}

} // namespace

RenderedTexts RenderWithoutNumberTexts(const Bytes& bytes) {
    RenderedTexts out;
    wks_options options;
    wks_options_init(&options);
    options.flags = WKS_SKIP_NUMBER_TEXTS;
    MemorySource source{&bytes, 0};
    wks_sheet* sheet = nullptr;
    const wks_status opened = wks_open_read(&ReadMemory, &source, &options, &sheet);
    if (!Opened(opened)) {
        out.fault = std::string("the open gave ") + wks_status_name(opened);
        return out;
    }
    std::vector<wks_cell> cells;
    wks_cell cell;
    // Any status but WKS_OK ends the loop, and texts and cells grow together, so one index serves
    // both in the second pass.
    while (cells.size() < kCellLimit && wks_next_cell(sheet, &cell) == WKS_OK) {
        const bool number = cell.type == WKS_CELL_NUMBER || cell.type == WKS_CELL_FORMULA;
        out.texts.push_back(number ? Rendered(sheet, cell, out.fault) : std::nullopt);
        cell.text = nullptr; // gone with the next cell
        // The copy keeps its style pointer, which the second rendering can use because the sheet
        // is still open.
        cells.push_back(cell);
    }
    // Later, with the cells of many styles in between: each style is found again.
    for (size_t i = 0; i < cells.size() && out.fault.empty(); ++i) {
        if (cells[i].type != WKS_CELL_NUMBER && cells[i].type != WKS_CELL_FORMULA) continue;
        // Rendered runs first and may set a fault of its own; the second condition then keeps that
        // message from being overwritten by the general one.
        if (Rendered(sheet, cells[i], out.fault) != out.texts[i] && out.fault.empty())
            out.fault = "cell " + std::to_string(i) + " renders otherwise after the reading";
    }
    wks_close(sheet);
    return out;
}

namespace {

// The fields of two readings' cells that do not point anywhere, the text and the style.
std::string CellDifference(const LibraryCell& a, const LibraryCell& b) {
    const wks_cell& x = a.cell;
    const wks_cell& y = b.cell;
    if (x.column != y.column || x.row != y.row || x.type != y.type || x.error != y.error)
        return "its place or type";
    // Compares bits, not numbers: 0.0 and -0.0 differ, while two NaNs with the same bits are
    // equal, which == would deny.
    if (std::memcmp(&x.value, &y.value, sizeof x.value) != 0) return "its value";
    if (x.text_colour != y.text_colour || x.align_flags != y.align_flags) return "its colour";
    if (x.calendar != y.calendar || x.calendar_valid != y.calendar_valid || x.year != y.year ||
        x.month != y.month || x.day != y.day || x.hour != y.hour || x.minute != y.minute ||
        x.second != y.second)
        return "its calendar fields";
    if (a.text != b.text || x.text_length != y.text_length) return "its text";
    if (!SameStyle(a.style, b.style)) return "its style";
    return {};
}

} // namespace

std::string PartedReadingFault(const Bytes& bytes, const LibrarySheet& whole, uint32_t count,
                               uint32_t block) {
    const std::string where =
        std::to_string(count) + " parts of " + std::to_string(block) + " records: ";
    struct Placed {
        uint64_t block;
        const LibraryCell* cell;
    };
    // Sized once up front, so the cell pointers collected in merged stay valid while further parts
    // are read.
    std::vector<LibrarySheet> parts(count);
    std::vector<Placed> merged;
    bool allEmpty = true;
    for (uint32_t index = 0; index < count; ++index) {
        wks_options options;
        wks_options_init(&options);
        options.part_count = count;
        options.part_index = index;
        options.part_block = block;
        parts[index] = ReadWithLibrary(bytes, &options);
        const LibrarySheet& part = parts[index];
        // A part may hold no cells although the whole sheet does, so WKS_OK and WKS_EMPTY_SHEET
        // count as agreeing here; allEmpty settles the question after the loop.
        if (part.opened != whole.opened && !(Opened(part.opened) && Opened(whole.opened)))
            return where + "part " + std::to_string(index) + " opened with " +
                   wks_status_name(part.opened);
        // Reached only when the whole reading was refused with the same status, so there are no
        // cells to compare.
        if (!Opened(part.opened)) return {};
        if (part.end != whole.end) return where + "a part ended with " + wks_status_name(part.end);
        if (!part.styleFault.empty()) return where + part.styleFault;
        allEmpty = allEmpty && part.opened == WKS_EMPTY_SHEET;
        uint64_t last = 0;
        for (const LibraryCell& cell : part.cells) {
            // Blocks are dealt out in turn: with 3 parts, block 7 belongs to part 1, as 7 % 3 = 1.
            // Within a part the block numbers may repeat but not go back.
            if (cell.block % count != index || cell.block < last)
                return where + "a cell of block " + std::to_string(cell.block) + " in part " +
                       std::to_string(index);
            last = cell.block;
            merged.push_back({cell.block, &cell});
        }
    }
    if (allEmpty != (whole.opened == WKS_EMPTY_SHEET)) return where + "empty otherwise";
    // The sort must be stable, because cells of one block compare equal and have to keep their
    // reading order. Blocks 0, 0, 2 from part 0 and 1 from part 1 become 0, 0, 1, 2.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Placed& a, const Placed& b) { return a.block < b.block; });
    // Checked before the loop, which uses one index for both lists.
    if (merged.size() != whole.cells.size())
        return where + std::to_string(merged.size()) + " cells, not " +
               std::to_string(whole.cells.size());
    for (size_t i = 0; i < merged.size(); ++i) {
        const std::string difference = CellDifference(*merged[i].cell, whole.cells[i]);
        if (!difference.empty())
            return where + "cell " + std::to_string(i) + " differs in " + difference;
    }
    return {};
}

LibrarySheet ReadPathWithLibrary(const std::string& path) {
    LibrarySheet out;
    wks_sheet* sheet = nullptr;
    out.opened = wks_open_path(path.c_str(), nullptr, &sheet);
    if (Opened(out.opened)) ReadCells(sheet, &out);
    return out;
}

} // namespace wksvalues
