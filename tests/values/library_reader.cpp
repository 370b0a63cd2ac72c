#include "library_reader.h"

#include <cstring>

namespace wksvalues {

namespace {

// Far more cells than any sheet read here holds: a library that never ends stops here.
constexpr size_t kCellLimit = 10000000;

struct MemorySource {
    const Bytes* bytes;
    size_t position;
};

long ReadMemory(void* user, void* buffer, size_t size) {
    auto* source = static_cast<MemorySource*>(user);
    size_t n = source->bytes->size() - source->position;
    if (n > size) n = size;
    if (n != 0) std::memcpy(buffer, source->bytes->data() + source->position, n);
    source->position += n;
    return static_cast<long>(n);
}

std::vector<IndexLength> Lengths(const wks_index_length* entries, uint32_t count) {
    std::vector<IndexLength> lengths;
    for (uint32_t i = 0; i < count; ++i) lengths.push_back({entries[i].index, entries[i].length});
    return lengths;
}

void ReadCells(wks_sheet* sheet, LibrarySheet* out) {
    const wks_sheet_info* info = wks_get_sheet_info(sheet);
    out->info = *info;
    out->columnWidths = Lengths(info->column_widths, info->column_width_count);
    out->rowHeights = Lengths(info->row_heights, info->row_height_count);
    out->info.column_widths = nullptr;
    out->info.row_heights = nullptr;
    wks_cell cell;
    out->end = WKS_OK;
    for (size_t count = 0; count < kCellLimit; ++count) {
        out->end = wks_next_cell(sheet, &cell);
        if (out->end != WKS_OK) break;
        LibraryCell copy{cell, std::nullopt};
        if (cell.text != nullptr) copy.text = std::string(cell.text, cell.text_length);
        copy.cell.text = nullptr;
        out->cells.push_back(std::move(copy));
    }
    wks_close(sheet);
}

} // namespace

bool Opened(wks_status status) { return status == WKS_OK || status == WKS_EMPTY_SHEET; }

LibrarySheet ReadWithLibrary(const Bytes& bytes, const wks_options* options) {
    LibrarySheet out;
    MemorySource source{&bytes, 0};
    wks_sheet* sheet = nullptr;
    out.opened = wks_open_read(&ReadMemory, &source, options, &sheet);
    if (Opened(out.opened)) ReadCells(sheet, &out);
    return out;
}

LibrarySheet ReadPathWithLibrary(const std::string& path) {
    LibrarySheet out;
    wks_sheet* sheet = nullptr;
    out.opened = wks_open_path(path.c_str(), nullptr, &sheet);
    if (Opened(out.opened)) ReadCells(sheet, &out);
    return out;
}

} // namespace wksvalues
