// The sheet as an RFC 4180 grid.
#include "codepage.h"
#include "sheet_writer.h"

namespace wkscat {

namespace {

// Spreadsheet programs take these bytes for a sign that UTF-8 follows.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

void AppendField(std::string& out, const std::string& field, char delimiter) {
    const char special[] = {delimiter, '"', '\r', '\n', '\0'};
    if (field.find_first_of(special) == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

class CsvWriter : public SheetWriter {
  public:
    CsvWriter(Encoding encoding, bool keepPadding, char delimiter, bool bom,
              const CodePage& codePage)
        : encoding_(encoding), keepPadding_(keepPadding), delimiter_(delimiter), bom_(bom),
          codePage_(codePage) {}

    void add(const Element& element) override { grid_.add(element); }

    void finish(std::string& out) override {
        if (bom_) out += kByteOrderMark;
        for (uint32_t row = 1; row <= grid_.rows(); ++row) {
            const size_t start = out.size();
            for (uint32_t column = 1; column <= grid_.columns(); ++column) {
                if (column > 1) out += delimiter_;
                const Element* cell = grid_.at(row, column);
                if (cell != nullptr && cell->hasText)
                    AppendField(out, fieldOf(cell->text), delimiter_);
            }
            // An empty line is no record to CSV readers, which skip it; one empty quoted
            // field keeps the row, and reads back as the empty cell it is.
            if (out.size() == start) out += "\"\"";
            out += "\r\n";
        }
    }

  private:
    std::string fieldOf(const std::string& text) const {
        std::string field = text;
        // The formatter ends every number's text with a blank that keeps it off the next
        // column; in a grid of fields it is noise.
        if (!keepPadding_ && !field.empty() && field.back() == ' ') field.pop_back();
        return encoding_ == Encoding::Raw ? field : codePage_.decode(field);
    }

    CellGrid grid_;
    Encoding encoding_;
    bool keepPadding_;
    char delimiter_;
    bool bom_;
    const CodePage& codePage_;
};

} // namespace

std::unique_ptr<SheetWriter> MakeCsvWriter(Encoding encoding, bool keepPadding, char delimiter,
                                           bool bom, const CodePage& codePage) {
    return std::make_unique<CsvWriter>(encoding, keepPadding, delimiter, bom, codePage);
}

} // namespace wkscat
