// The sheet as an RFC 4180 grid.
#include "cp1252.h"
#include "sheet_writer.h"

namespace wkscat {

namespace {

void AppendField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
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
    CsvWriter(Encoding encoding, bool keepPadding) : encoding_(encoding), keepPadding_(keepPadding) {}

    void add(const Element& element) override { grid_.add(element); }

    void finish(std::string& out) override {
        for (uint32_t row = 1; row <= grid_.rows(); ++row) {
            for (uint32_t column = 1; column <= grid_.columns(); ++column) {
                if (column > 1) out += ',';
                const Element* cell = grid_.at(row, column);
                if (cell != nullptr && cell->hasText) AppendField(out, fieldOf(cell->text));
            }
            out += "\r\n";
        }
    }

  private:
    std::string fieldOf(const std::string& text) const {
        std::string field = text;
        // The formatter ends every number's text with a blank that keeps it off the next
        // column; in a grid of fields it is noise.
        if (!keepPadding_ && !field.empty() && field.back() == ' ') field.pop_back();
        return encoding_ == Encoding::Raw ? field : Cp1252ToUtf8(field);
    }

    CellGrid grid_;
    Encoding encoding_;
    bool keepPadding_;
};

} // namespace

std::unique_ptr<SheetWriter> MakeCsvWriter(Encoding encoding, bool keepPadding) {
    return std::make_unique<CsvWriter>(encoding, keepPadding);
}

} // namespace wkscat
