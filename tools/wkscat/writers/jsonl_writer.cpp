// One JSON object per element, keys in a fixed order, written as each element arrives: the
// output never waits in memory for the sheet.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codepage.h"
#include "cp1252.h"
#include "utf8.h"
#include "writers/cell_values.h"
#include "writers/sheet_writer.h"

namespace wkscat {

namespace {

// The element's colour for "no shading".
constexpr uint32_t kNoColour = 0xFFFFFFFF;

// The most one byte of text can become: a control escaped as \u00XX.
constexpr size_t kEscapedByteRoom = 6;

// The writing of one element into room reserved for all of it at once, so that the many
// small pieces cost a store each and no bound check.
constexpr char kHex[] = "0123456789abcdef";

template <size_t N> char* Put(char* p, const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    return p + N - 1;
}

// The digits of a number; an element's numbers are at most ten digits, always in its room.
// Most are a column, a row or a flag: those below 1000 take a table's digits.
struct SmallNumbers {
    char digits[1000][3] = {};
    unsigned char lengths[1000] = {};
    constexpr SmallNumbers() {
        for (int n = 0; n < 1000; ++n) {
            const int length = n < 10 ? 1 : n < 100 ? 2 : 3;
            lengths[n] = static_cast<unsigned char>(length);
            for (int i = length - 1, rest = n; i >= 0; --i, rest /= 10)
                digits[n][i] = static_cast<char>('0' + rest % 10);
        }
    }
};
constexpr SmallNumbers kSmallNumbers;

char* PutNumber(char* p, uint32_t value) {
    if (value >= 1000) return std::to_chars(p, p + 10, value).ptr;
    std::memcpy(p, kSmallNumbers.digits[value], 3); // the room has bytes to spare
    return p + kSmallNumbers.lengths[value];
}

// The two hex digits of every byte value.
struct HexPairs {
    char pairs[256][2] = {};
    constexpr HexPairs() {
        for (int b = 0; b < 256; ++b) {
            pairs[b][0] = kHex[b >> 4];
            pairs[b][1] = kHex[b & 15];
        }
    }
};
constexpr HexPairs kHexPairs;

// "#rrggbb" of a 0x00BBGGRR colour, quoted.
char* PutColour(char* p, uint32_t colour) {
    p[0] = '"';
    p[1] = '#';
    std::memcpy(p + 2, kHexPairs.pairs[colour & 0xFF], 2);
    std::memcpy(p + 4, kHexPairs.pairs[colour >> 8 & 0xFF], 2);
    std::memcpy(p + 6, kHexPairs.pairs[colour >> 16 & 0xFF], 2);
    p[8] = '"';
    return p + 9;
}

// One byte of text, escaped; a byte from 0x80 up is a Windows-1252 character, or, in text
// already decoded, a piece of UTF-8 kept as it is.
char* PutEscaped(char* p, unsigned char b, bool decoded) {
    if (b >= 0x80) {
        if (decoded) {
            *p++ = static_cast<char>(b);
            return p;
        }
        return PutUtf8(p, Cp1252Character(b));
    }
    if (b >= 0x20 && b != '"' && b != '\\') {
        *p++ = static_cast<char>(b);
        return p;
    }
    *p++ = '\\';
    switch (b) {
    case '"': *p++ = '"'; break;
    case '\\': *p++ = '\\'; break;
    case '\b': *p++ = 'b'; break;
    case '\f': *p++ = 'f'; break;
    case '\n': *p++ = 'n'; break;
    case '\r': *p++ = 'r'; break;
    case '\t': *p++ = 't'; break;
    default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 15];
    }
    return p;
}

// Whether a byte is written as it is: printable ASCII but the quote and the backslash, and,
// in decoded text, the bytes of UTF-8 too. A cell's text is a few bytes, so each is stored as
// it is looked at, with no call to copy a run.
struct PlainBytes {
    bool raw[256] = {};
    bool decoded[256] = {};
    constexpr PlainBytes() {
        for (int b = 0x20; b < 0x100; ++b) {
            const bool plain = b != '"' && b != '\\';
            raw[b] = plain && b < 0x80;
            decoded[b] = plain;
        }
    }
};
constexpr PlainBytes kPlain;

char* PutEscapedBytes(char* p, std::string_view bytes, const bool (&plain)[256], bool decoded) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (plain[b]) {
            *p++ = c;
        } else {
            p = PutEscaped(p, b, decoded);
        }
    }
    return p;
}

// The file's text bytes as a quoted UTF-8 string, escaped as the JSON texts have always been:
// the quote, the backslash and the controls below 0x20, the common ones by their letter.
// Windows-1252, the module's own code page, is decoded here byte by byte; any other through
// the code page's decoder first. A byte of Windows-1252 becomes at most kEscapedByteRoom
// bytes, and so does a byte of decoded text; a byte of another page may decode to several
// characters, so a cell's text is measured decoded. A face name is short enough that even
// twelve bytes a byte fit in the element's room.
char* PutText(char* p, std::string_view bytes, const CodePage& codePage) {
    *p++ = '"';
    if (codePage.isWindows1252()) {
        p = PutEscapedBytes(p, bytes, kPlain.raw, false);
    } else {
        p = PutEscapedBytes(p, codePage.decode(bytes), kPlain.decoded, true);
    }
    *p++ = '"';
    return p;
}

// The room an element needs beside its text: every key, number, colour, a font whose face
// is escaped at the most, and the typed keys.
constexpr size_t kElementRoom = 1024;

// A typed text cell writes its text twice: as its text and as its value.
size_t RoomFor(std::string_view text, bool twice) {
    return kElementRoom + text.size() * kEscapedByteRoom * (twice ? 2 : 1);
}

char* PutFont(char* p, const WksFontBlock& font, const CodePage& codePage) {
    p = Put(p, "{\"face\":");
    p = PutText(p, FaceName(font), codePage);
    p = Put(p, ",\"size\":");
    p = PutNumber(p, font.size);
    p = Put(p, ",\"styles\":[");
    for (int i = 0; i < 4; ++i) {
        if (i != 0) *p++ = ',';
        p = PutNumber(p, font.styleFlags[i]);
    }
    p = Put(p, "],\"pitchAndFamily\":");
    p = PutNumber(p, font.pitchAndFamily);
    *p++ = '}';
    return p;
}

char* PutSheet(char* p, const WksSheetInfo& sheet, const CodePage& codePage) {
    p = Put(p, "{\"kind\":\"sheet\",\"rows\":");
    p = PutNumber(p, sheet.rowCount);
    p = Put(p, ",\"columns\":");
    p = PutNumber(p, sheet.columnCount);
    p = Put(p, ",\"flags\":[");
    p = PutNumber(p, sheet.sheetFlag2);
    *p++ = ',';
    p = PutNumber(p, sheet.sheetFlag1);
    p = Put(p, "],\"defaultColumnWidth\":");
    p = PutNumber(p, sheet.defaultColumnWidth);
    p = Put(p, ",\"defaultRowHeight\":");
    p = PutNumber(p, sheet.defaultRowHeight);
    p = Put(p, ",\"margins\":[");
    for (int i = 0; i < 4; ++i) {
        if (i != 0) *p++ = ',';
        p = PutNumber(p, sheet.margins[i]);
    }
    p = Put(p, "],\"orientation\":");
    p = PutNumber(p, sheet.orientation);
    p = Put(p, ",\"font\":");
    p = sheet.hasFont != 0 ? PutFont(p, sheet.fontBlock, codePage) : Put(p, "null");
    return Put(p, "}\n");
}

// Everything of a cell after its text: alignment, colours, borders and font; the object is
// left open for the typed keys.
char* PutStyle(char* p, const WksCell& cell, const CodePage& codePage) {
    p = Put(p, ",\"align\":");
    p = PutNumber(p, cell.alignFlags);
    p = Put(p, ",\"shade\":");
    p = cell.shadeColour == kNoColour ? Put(p, "null") : PutColour(p, cell.shadeColour);
    p = Put(p, ",\"textColour\":");
    p = PutColour(p, cell.textColour);
    p = Put(p, ",\"borders\":");
    if (cell.hasBorder != 0) {
        *p++ = '[';
        for (int side = 0; side < 4; ++side) {
            p = side == 0 ? Put(p, "{\"style\":") : Put(p, ",{\"style\":");
            p = PutNumber(p, cell.borders[side].style);
            p = Put(p, ",\"colour\":");
            p = PutColour(p, cell.borders[side].colour);
            *p++ = '}';
        }
        *p++ = ']';
    } else {
        p = Put(p, "null");
    }
    p = Put(p, ",\"font\":");
    return cell.hasFont != 0 ? PutFont(p, cell.fontBlock, codePage) : Put(p, "null");
}

// The style parts of recent cells, by the cell fields each was made from: a sheet's cells
// share a handful of styles, so the part is mostly one copy. The fields are compared as
// bytes from the alignment up to the end of the font, a few unused ones among them; those
// the module leaves alone are zero (the session clears each element), so a miss is all
// they can cause. Direct-mapped by a hash of the fields: the styles of a row's columns,
// which change from each cell to the next, all stay.
constexpr size_t kStyleFirst = offsetof(WksCell, alignFlags);
constexpr size_t kStyleEnd = offsetof(WksCell, reserved120);
constexpr size_t kStyleBytes = kStyleEnd - kStyleFirst;
constexpr unsigned kStyleSlotBits = 5;

struct StyleSlot {
    unsigned char fields[kStyleBytes] = {};
    size_t length = 0; // 0: empty
    char text[kElementRoom];
};

struct StyleCache {
    StyleSlot slots[size_t{1} << kStyleSlotBits];
};

// The slot is chosen by the words where styles differ most, as fields start from the
// alignment: alignment, shade, text colour, whether bordered, the first border, whether it
// has a font, the start of the face, the size and the styles. The comparison then takes
// every word, eight bytes at a time, as a library comparison of so few bytes costs more in
// its setup than in its work.
constexpr size_t kHashedWords[] = {0, 1, 2, 3, 4, 5, 12, 13, 21, 22};
static_assert(kStyleBytes % 8 == 0);
constexpr size_t kStyleWords = kStyleBytes / 8;

size_t StyleSlotOf(const unsigned char* fields) {
    uint32_t hash = 0;
    for (const size_t index : kHashedWords) {
        uint32_t word;
        std::memcpy(&word, fields + 4 * index, 4);
        hash = (hash << 5 | hash >> 27) ^ word;
    }
    return (hash * 0x9E3779B1u) >> (32 - kStyleSlotBits);
}

bool SameStyle(const unsigned char* a, const unsigned char* b) {
#if defined(__SSE2__)
    static_assert(kStyleBytes % 16 == 0);
    __m128i same = _mm_set1_epi8(-1);
    for (size_t i = 0; i < kStyleBytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        same = _mm_and_si128(same, _mm_cmpeq_epi8(x, y));
    }
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    uint64_t differ = 0;
    for (size_t i = 0; i < kStyleWords; ++i) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + 8 * i, 8);
        std::memcpy(&y, b + 8 * i, 8);
        differ |= x ^ y;
    }
    return differ == 0;
#endif
}

// The slot's text copied in whole 16-byte blocks: the slot holds kElementRoom bytes and the
// element's room has kElementRoom to spare beyond what it writes, so the block past the end
// reads and writes nothing outside either. The next piece written overwrites it.
char* PutSlotText(char* p, const StyleSlot& slot) {
    static_assert(kElementRoom % 16 == 0);
    for (size_t i = 0; i < slot.length; i += 16) std::memcpy(p + i, slot.text + i, 16);
    return p + slot.length;
}

char* PutCachedStyle(char* p, const WksCell& cell, StyleCache& cache, const CodePage& codePage) {
    const auto* fields = reinterpret_cast<const unsigned char*>(&cell) + kStyleFirst;
    StyleSlot& slot = cache.slots[StyleSlotOf(fields)];
    if (slot.length == 0 || !SameStyle(slot.fields, fields)) {
        std::memcpy(slot.fields, fields, kStyleBytes);
        slot.length = static_cast<size_t>(PutStyle(slot.text, cell, codePage) - slot.text);
    }
    return PutSlotText(p, slot);
}

char* PutName(char* p, std::string_view name) {
    *p++ = '"';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '"';
    return p;
}

// The cell's text as a JSON string, or null; text is already decoded when decoded is set.
char* PutCellText(char* p, const Element& element, std::string_view text, bool decoded,
                  const CodePage& codePage) {
    if (!element.hasText) return Put(p, "null");
    if (!decoded) return PutText(p, text, codePage);
    *p++ = '"';
    p = PutEscapedBytes(p, text, kPlain.decoded, true);
    *p++ = '"';
    return p;
}

// What libwks tells of the cell beyond the module's element: its type, its value (a number
// in the fewest digits that read back as the file's double, the text of a text), the error
// it holds, its format, and the date or time of a calendar format. A text cell's value is its
// text, already written quoted and escaped as textPiece: those bytes are copied rather than
// escaped a second time.
char* PutTyped(char* p, const Element& element, std::string_view textPiece) {
    const wks_cell& cell = *element.typed;
    p = Put(p, ",\"type\":");
    p = PutName(p, TypeName(cell.type));
    p = Put(p, ",\"value\":");
    const bool numeric = cell.type == WKS_CELL_NUMBER || cell.type == WKS_CELL_FORMULA;
    if (numeric) {
        // JSON has no NaN nor infinity: they are named, as strings.
        const SpecialDouble special = SpecialOf(cell.value);
        p = special != SpecialDouble::None ? PutName(p, SpecialName(special))
                                           : PutShortestDecimal(p, cell.value);
    } else if (cell.type == WKS_CELL_TEXT) {
        std::memcpy(p, textPiece.data(), textPiece.size());
        p += textPiece.size();
    } else {
        p = Put(p, "null");
    }
    if (cell.type == WKS_CELL_ERROR) {
        p = Put(p, ",\"error\":");
        p = PutName(p, ErrorName(cell.error));
    }
    p = Put(p, ",\"format\":[");
    p = std::to_chars(p, p + kValueTextRoom, cell.style->format_code).ptr;
    *p++ = ',';
    p = PutNumber(p, cell.style->decimals);
    *p++ = ']';
    if (numeric && cell.calendar != WKS_CALENDAR_NONE) {
        const bool date = cell.calendar == WKS_CALENDAR_DATE;
        p = date ? Put(p, ",\"date\":") : Put(p, ",\"time\":");
        if (cell.calendar_valid == 0) {
            p = Put(p, "null");
        } else {
            *p++ = '"';
            p = date ? PutDate(p, cell) : PutTime(p, cell);
            *p++ = '"';
        }
    }
    return p;
}

// text is the cell's text, already decoded when decoded is set.
char* PutCell(char* p, const Element& element, std::string_view text, bool decoded,
              StyleCache& styleCache, const CodePage& codePage) {
    const WksCell& cell = element.raw.cell;
    p = Put(p, "{\"kind\":\"cell\",\"column\":");
    p = PutNumber(p, cell.column);
    p = Put(p, ",\"row\":");
    p = PutNumber(p, cell.row);
    p = Put(p, ",\"text\":");
    const char* textStart = p;
    p = PutCellText(p, element, text, decoded, codePage);
    const std::string_view textPiece(textStart, static_cast<size_t>(p - textStart));
    p = PutCachedStyle(p, cell, styleCache, codePage);
    if (element.typed != nullptr) p = PutTyped(p, element, textPiece);
    return Put(p, "}\n");
}

char* PutIndexed(char* p, const char* kind, const char* valueName, uint32_t index, uint32_t value) {
    p = Put(p, "{\"kind\":\"");
    const size_t kindLength = std::strlen(kind);
    std::memcpy(p, kind, kindLength);
    p += kindLength;
    p = Put(p, "\",\"index\":");
    p = PutNumber(p, index);
    p = Put(p, ",\"");
    const size_t nameLength = std::strlen(valueName);
    std::memcpy(p, valueName, nameLength);
    p += nameLength;
    p = Put(p, "\":");
    p = PutNumber(p, value);
    return Put(p, "}\n");
}

class JsonlWriter : public SheetWriter {
  public:
    JsonlWriter(OutputBuffer& out, const CodePage& codePage) : out_(out), codePage_(codePage) {}

    void add(const Element& element) override {
        std::string_view text = element.hasText ? element.text : std::string_view();
        // Another page than Windows-1252 is decoded before the room is measured: one of its
        // bytes may be several characters (a syllable of TSCII is four, twelve bytes), so
        // only the decoded text tells how much room it takes.
        std::string decoded;
        const bool decodeFirst =
            element.raw.kind == WKS_ELEMENT_CELL && element.hasText && !codePage_.isWindows1252();
        if (decodeFirst) {
            decoded = codePage_.decode(text);
            text = decoded;
        }
        const size_t room = RoomFor(text, element.typed != nullptr);
        // A text too long for the buffer's room goes through a string of its own.
        if (room > kOutputBufferBytes) {
            std::string line(room, '\0');
            line.resize(
                static_cast<size_t>(put(line.data(), element, text, decodeFirst) - line.data()));
            out_.append(line);
            return;
        }
        out_.commit(put(out_.reserve(room), element, text, decodeFirst));
    }
    void finish() override {}

  private:
    char* put(char* p, const Element& element, std::string_view text, bool decoded) {
        switch (element.raw.kind) {
        case WKS_ELEMENT_SHEET_INFO: return PutSheet(p, element.raw.sheet, codePage_);
        case WKS_ELEMENT_COLUMN_WIDTH:
            return PutIndexed(p, "column", "width", element.raw.column.index,
                              element.raw.column.width);
        case WKS_ELEMENT_ROW_HEIGHT:
            return PutIndexed(p, "row", "height", element.raw.row.index, element.raw.row.height);
        case WKS_ELEMENT_CELL: return PutCell(p, element, text, decoded, *styleCache_, codePage_);
        default: return p; // no kind the module delivers
        }
    }

    OutputBuffer& out_;
    const CodePage& codePage_;
    std::unique_ptr<StyleCache> styleCache_ = std::make_unique<StyleCache>();
};

} // namespace

std::unique_ptr<SheetWriter> MakeJsonlWriter(OutputBuffer& out, const CodePage& codePage) {
    return std::make_unique<JsonlWriter>(out, codePage);
}

} // namespace wkscat
