// The three output formats share one shape: elements in, the output written as it is made.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codepage.h"
#include "options.h"
#include "reading/sheet_session.h"
#include "writers/output_buffer.h"

namespace wkscat {

class SheetWriter {
  public:
    virtual ~SheetWriter() = default;
    virtual void add(const Element& element) = 0;
    // Writes what is left of the output.
    virtual void finish() = 0;
};

// Each writes to out, which outlives it, and decodes the file's texts from codePage, which
// must outlive it too.
std::unique_ptr<SheetWriter> MakeJsonlWriter(OutputBuffer& out, const CodePage& codePage);
// How the CSV's records are laid out beyond RFC 4180's defaults, for the tools that read it:
// lines ended by LF alone, and every field quoted, empty ones too.
struct CsvLayout {
    bool lineFeedOnly = false;
    bool quoteAll = false;
};
// delimiter goes between fields; bom starts the output with the UTF-8 byte order mark;
// values writes each typed cell's value rather than its text.
std::unique_ptr<SheetWriter> MakeCsvWriter(OutputBuffer& out, Encoding encoding, bool keepPadding,
                                           char delimiter, bool bom, const CodePage& codePage,
                                           bool values = false, CsvLayout layout = {});
// path is the input's: the page takes its title from the file's name. The grid's first row
// and column are the sheet's origin (a --range's top-left): the headers name the sheet's.
struct GridOrigin {
    uint32_t row = 1, column = 1;
};
std::unique_ptr<SheetWriter> MakeHtmlWriter(OutputBuffer& out, const std::string& path,
                                            const CodePage& codePage, GridOrigin origin = {});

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

} // namespace wkscat
