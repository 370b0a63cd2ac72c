// The three output formats share one shape: elements in, the finished output out.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "codepage.h"
#include "options.h"
#include "sheet_session.h"

namespace wkscat {

class SheetWriter {
  public:
    virtual ~SheetWriter() = default;
    virtual void add(const Element& element) = 0;
    // Appends the whole output to out.
    virtual void finish(std::string& out) = 0;
};

// Each decodes the file's texts from codePage, which must outlive the writer.
std::unique_ptr<SheetWriter> MakeJsonlWriter(const CodePage& codePage);
// delimiter goes between fields; bom starts the output with the UTF-8 byte order mark.
std::unique_ptr<SheetWriter> MakeCsvWriter(Encoding encoding, bool keepPadding, char delimiter,
                                           bool bom, const CodePage& codePage);
// path is the input's: the page takes its title from the file's name.
std::unique_ptr<SheetWriter> MakeHtmlWriter(const std::string& path, const CodePage& codePage);

// "#rrggbb" of a 0x00BBGGRR colour.
inline std::string ColourText(uint32_t colour) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "#";
    for (const int shift : {0, 8, 16}) {
        const uint32_t channel = colour >> shift & 0xFF;
        text += kHex[channel >> 4];
        text += kHex[channel & 15];
    }
    return text;
}

// A font's face name up to its NUL, never beyond its field.
inline std::string_view FaceName(const WksFontBlock& font) {
    const void* end = std::memchr(font.faceName, '\0', sizeof font.faceName);
    return std::string_view(font.faceName, end != nullptr
                                               ? static_cast<const char*>(end) - font.faceName
                                               : sizeof font.faceName);
}

// The cells of a sheet by position, the last delivered winning, and the extent they span.
class CellGrid {
  public:
    void add(const Element& element) {
        if (element.raw.kind != WKS_ELEMENT_CELL) return;
        const WksCell& cell = element.raw.cell;
        if (cell.column == 0 || cell.row == 0) return; // no position to show it at
        cells_[Key(cell.row, cell.column)] = element;
        if (cell.row > rows_) rows_ = cell.row;
        if (cell.column > columns_) columns_ = cell.column;
    }
    uint32_t rows() const { return rows_; }
    uint32_t columns() const { return columns_; }
    const Element* at(uint32_t row, uint32_t column) const {
        const auto found = cells_.find(Key(row, column));
        return found == cells_.end() ? nullptr : &found->second;
    }

  private:
    static uint64_t Key(uint32_t row, uint32_t column) {
        return static_cast<uint64_t>(row) << 32 | column;
    }
    std::map<uint64_t, Element> cells_;
    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
};

} // namespace wkscat
