// The sheet as an RFC 4180 grid.
#include "codepage.h"
#include "cp1252.h"
#include "utf8.h"
#include "writers/cell_table.h"
#include "writers/cell_values.h"
#include "writers/csv_grid.h"
#include "writers/sheet_writer.h"

namespace wkscat {

namespace {

// Spreadsheet programs take these bytes for a sign that UTF-8 follows.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The most one byte of a field can become: a character of three UTF-8 bytes, or a quote
// doubled.
constexpr size_t kFieldByteRoom = 3;
// Fields are written in pieces of this many bytes, each with room reserved at once.
constexpr size_t kFieldPiece = 4096;

// The grid of a sealed table as CSV records.
class CsvGrid {
  public:
    CsvGrid(OutputBuffer& out, const CsvSettings& settings, const CodePage& codePage)
        : out_(out), settings_(settings), codePage_(codePage) {
        classify();
    }

    void write(CellTable& table) {
        const CsvLayout& layout = settings_.layout;
        const char delimiter = settings_.delimiter;
        if (settings_.bom) out_.append(kByteOrderMark, sizeof kByteOrderMark - 1);
        for (uint32_t row = 1; row <= table.rows(); ++row) {
            bool empty = true;
            for (uint32_t column = 1; column <= table.columns(); ++column) {
                if (column > 1) {
                    out_.put(delimiter);
                    empty = false;
                }
                std::string_view text;
                if (table.textAt(row, column, text)) {
                    empty = !writeField(text) && empty;
                } else if (layout.quoteAll) {
                    empty = !writeField(std::string_view()) && empty;
                }
            }
            // An empty line is no record to CSV readers, which skip it; one empty quoted
            // field keeps the row, and reads back as the empty cell it is.
            if (empty) out_.append("\"\"", 2);
            if (layout.lineFeedOnly) {
                out_.put('\n');
            } else {
                out_.append("\r\n", 2);
            }
        }
    }

  private:
    // What a byte asks of a field, as bits: most fields are digits and letters, which are
    // copied as one run once a single look at each byte has found nothing else.
    enum : unsigned char { kQuotes = 1, kDoubled = 2, kDecoded = 4 };

    void classify() {
        for (const unsigned char b :
             {static_cast<unsigned char>(settings_.delimiter), static_cast<unsigned char>('\r'),
              static_cast<unsigned char>('\n')})
            classes_[b] = kQuotes;
        classes_[static_cast<unsigned char>('"')] = kQuotes | kDoubled;
        // Bytes from 0x80 up become UTF-8 here only when the texts are Windows-1252 and the
        // output is UTF-8; any other code page is decoded whole before the look.
        if (settings_.encoding != Encoding::Raw && codePage_.isWindows1252()) {
            for (unsigned b = 0x80; b < 0x100; ++b) classes_[b] = kDecoded;
        }
    }

    // Whether it wrote anything.
    bool writeField(std::string_view field) {
        // The formatter ends every number's text with a blank that keeps it off the next
        // column; in a grid of fields it is noise.
        if (!settings_.keepPadding && !field.empty() && field.back() == ' ') field.remove_suffix(1);
        // Windows-1252, the module's own code page, is decoded below byte by byte; any other
        // through the code page's decoder first, as its bytes below 0x80 need not be ASCII.
        std::string decoded;
        if (settings_.encoding != Encoding::Raw && !codePage_.isWindows1252()) {
            decoded = codePage_.decode(field);
            field = decoded;
        }
        unsigned char seen = 0;
        for (const char c : field) seen |= classes_[static_cast<unsigned char>(c)];
        const bool quoted = settings_.layout.quoteAll || (seen & kQuotes) != 0;
        if (quoted) out_.put('"');
        const bool wrote = quoted || !field.empty();
        if ((seen & (kDoubled | kDecoded)) == 0) {
            // An empty field (a position without a cell under --quote all) may hold no
            // pointer at all, which no copy may be given.
            if (!field.empty()) out_.append(field);
        } else {
            while (!field.empty()) {
                const size_t piece = field.size() < kFieldPiece ? field.size() : kFieldPiece;
                char* p = out_.reserve(piece * kFieldByteRoom);
                for (size_t i = 0; i < piece; ++i) {
                    const auto b = static_cast<unsigned char>(field[i]);
                    if (b == '"') *p++ = '"';
                    if ((classes_[b] & kDecoded) == 0) {
                        *p++ = static_cast<char>(b);
                    } else {
                        p = PutUtf8(p, Cp1252Character(b));
                    }
                }
                out_.commit(p);
                field.remove_prefix(piece);
            }
        }
        if (quoted) out_.put('"');
        return wrote;
    }

    OutputBuffer& out_;
    CsvSettings settings_;
    const CodePage& codePage_;
    unsigned char classes_[256] = {};
};

class CsvWriter : public SheetWriter {
  public:
    CsvWriter(OutputBuffer& out, const CsvSettings& settings, const CodePage& codePage)
        : values_(settings.values), grid_(out, settings, codePage) {}

    void add(const Element& element) override { AddCsvCell(table_, element, values_); }

    void finish() override {
        table_.seal();
        grid_.write(table_);
    }

  private:
    CellTable table_{false};
    bool values_;
    CsvGrid grid_;
};

} // namespace

bool NeedsCsvText(const wks_cell& cell) { return !HasCsvValueForm(cell); }

void AddCsvCell(CellTable& table, const Element& element, bool values) {
    if (values && element.typed != nullptr) {
        // The value's form takes the text's place in the grid; a cell with none keeps its
        // text. The forms are ASCII, which every code page reads as itself.
        char form[kValueTextRoom];
        char* end = form;
        if (PutCsvValue(end, *element.typed)) {
            Element value = element;
            value.hasText = true;
            value.text = std::string_view(form, static_cast<size_t>(end - form));
            table.add(value);
            return;
        }
    }
    table.add(element);
}

void WriteCsvGrid(CellTable& table, OutputBuffer& out, const CsvSettings& settings,
                  const CodePage& codePage) {
    CsvGrid(out, settings, codePage).write(table);
}

std::unique_ptr<SheetWriter> MakeCsvWriter(OutputBuffer& out, Encoding encoding, bool keepPadding,
                                           char delimiter, bool bom, const CodePage& codePage,
                                           bool values, CsvLayout layout) {
    return std::make_unique<CsvWriter>(
        out, CsvSettings{encoding, keepPadding, delimiter, bom, values, layout}, codePage);
}

} // namespace wkscat
