// One JSON object per element, keys in a fixed order.
#include <nlohmann/json.hpp>

#include "codepage.h"
#include "sheet_writer.h"

namespace wkscat {

namespace {

using Json = nlohmann::ordered_json;

// The element's colour for "no shading".
constexpr uint32_t kNoColour = 0xFFFFFFFF;

// The face is decoded from the code page first because nlohmann's dump() throws on a string that
// is not valid UTF-8. ordered_json keeps insertion order, so here and in the functions below the
// order of the assignments is the order of the keys in the output.
Json FontJson(const WksFontBlock& font, const CodePage& codePage) {
    Json json;
    json["face"] = codePage.decode(FaceName(font));
    json["size"] = font.size;
    json["styles"] = Json::array({font.styleFlags[0], font.styleFlags[1], font.styleFlags[2],
                                  font.styleFlags[3]});
    json["pitchAndFamily"] = font.pitchAndFamily;
    return json;
}

Json SheetJson(const WksSheetInfo& sheet, const CodePage& codePage) {
    Json json;
    json["kind"] = "sheet";
    json["rows"] = sheet.rowCount;
    json["columns"] = sheet.columnCount;
    // The second flag comes first in the array, so a reader of the output finds sheetFlag2 at
    // index 0.
    json["flags"] = Json::array({sheet.sheetFlag2, sheet.sheetFlag1});
    json["defaultColumnWidth"] = sheet.defaultColumnWidth;
    json["defaultRowHeight"] = sheet.defaultRowHeight;
    json["margins"] = Json::array({sheet.margins[0], sheet.margins[1], sheet.margins[2],
                                   sheet.margins[3]});
    json["orientation"] = sheet.orientation;
    // A sheet without a font still gets the key, as null, so the set of keys does not vary between
    // sheets.
    json["font"] = sheet.hasFont != 0 ? FontJson(sheet.fontBlock, codePage) : Json(nullptr);
    return json;
}

Json CellJson(const Element& element, const CodePage& codePage) {
    const WksCell& cell = element.raw.cell;
    Json json;
    json["kind"] = "cell";
    json["column"] = cell.column;
    json["row"] = cell.row;
    // A cell without text gives null, while one whose text is empty goes through decode like any
    // other.
    json["text"] = element.hasText ? Json(codePage.decode(element.text)) : Json(nullptr);
    json["align"] = cell.alignFlags;
    // Only the shade is compared with kNoColour; the text colour below always goes through
    // ColourText.
    json["shade"] = cell.shadeColour == kNoColour ? Json(nullptr) : Json(ColourText(cell.shadeColour));
    json["textColour"] = ColourText(cell.textColour);
    if (cell.hasBorder != 0) {
        Json borders = Json::array();
        // The sides keep the order of cell.borders, and their position in the array is all that
        // tells them apart.
        for (const WksBorder& border : cell.borders) {
            Json side;
            side["style"] = border.style;
            side["colour"] = ColourText(border.colour);
            borders.push_back(std::move(side));
        }
        json["borders"] = std::move(borders);
    } else {
        json["borders"] = nullptr;
    }
    json["font"] = cell.hasFont != 0 ? FontJson(cell.fontBlock, codePage) : Json(nullptr);
    return json;
}

// valueName becomes the key itself: kind "column", valueName "width", index 2 and value 9 give
// {"kind":"column","index":2,"width":9}.
Json IndexedJson(const char* kind, const char* valueName, uint32_t index, uint32_t value) {
    Json json;
    json["kind"] = kind;
    json["index"] = index;
    json[valueName] = value;
    return json;
}

// Collects the lines in memory as elements arrive and hands them over in finish().
class JsonlWriter : public SheetWriter {
  public:
    explicit JsonlWriter(const CodePage& codePage) : codePage_(codePage) {}

    void add(const Element& element) override {
        Json json;
        switch (element.raw.kind) {
        case WKS_ELEMENT_SHEET_INFO: json = SheetJson(element.raw.sheet, codePage_); break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            json = IndexedJson("column", "width", element.raw.column.index, element.raw.column.width);
            break;
        case WKS_ELEMENT_ROW_HEIGHT:
            json = IndexedJson("row", "height", element.raw.row.index, element.raw.row.height);
            break;
        case WKS_ELEMENT_CELL: json = CellJson(element, codePage_); break;
        default: return; // no kind the module delivers
        }
        // Without an indent argument dump() writes no line breaks and escapes those inside
        // strings, so each object stays on one line.
        out_ += json.dump();
        out_ += '\n';
    }
    // Appends to what out already holds and does not clear out_, so a second call would add the
    // same lines again.
    void finish(std::string& out) override { out += out_; }

  private:
    // Held by reference: the code page must outlive the writer.
    const CodePage& codePage_;
    std::string out_;
};

} // namespace

std::unique_ptr<SheetWriter> MakeJsonlWriter(const CodePage& codePage) {
    return std::make_unique<JsonlWriter>(codePage);
}

} // namespace wkscat
