/*
 * Builds tuples whose fields stand in a fixed order, the font in the same form for a cell and for
 * the sheet. A part the element's flags mark as absent becomes None, so the length of a tuple
 * never varies. Python objects are made throughout, so the GIL must be held.
 */
#include "element_objects.h"

#include "sheet_writer.h"

namespace py = pybind11;

namespace wkspy {

namespace {

// The element's colour for "no shading".
constexpr uint32_t kNoColour = 0xFFFFFFFF;

// The size goes along, so a zero byte inside the text does not cut it short.
py::str Utf8(const std::string& text) { return py::str(text.data(), text.size()); }

// (face, size, bold, italic, underline, strike_out, pitch_and_family)
py::tuple FontTuple(const WksFontBlock& font, const wkscat::CodePage& codePage) {
    return py::make_tuple(Utf8(codePage.decode(wkscat::FaceName(font))), font.size,
                          font.styleFlags[0] != 0, font.styleFlags[1] != 0, font.styleFlags[2] != 0,
                          font.styleFlags[3] != 0, font.pitchAndFamily);
}

py::object Colour(uint32_t colour) { return Utf8(wkscat::ColourText(colour)); }

} // namespace

py::tuple CellTuple(const wkscat::Element& element, const wkscat::CodePage& codePage) {
    const WksCell& cell = element.raw.cell;
    py::object text = py::none();
    if (element.hasText) text = Utf8(codePage.decode(element.text));
    py::object borders = py::none();
    if (cell.hasBorder != 0) {
        py::tuple sides(4);
        // Sides keep the order of the cell's borders array, each as (style, colour), even one
        // whose style is 0.
        for (size_t i = 0; i < 4; ++i) {
            sides[i] = py::make_tuple(cell.borders[i].style, Colour(cell.borders[i].colour));
        }
        borders = std::move(sides);
    }
    // The cast to py::object gives the font tuple and None one type for the conditional. A shading
    // of 0xFFFFFFFF becomes None, while 0 is passed on as a colour.
    return py::make_tuple(cell.column, cell.row, std::move(text), cell.alignFlags,
                          cell.hasFont != 0 ? py::object(FontTuple(cell.fontBlock, codePage))
                                            : py::none(),
                          Colour(cell.textColour), std::move(borders),
                          cell.shadeColour == kNoColour ? py::none() : Colour(cell.shadeColour));
}

py::tuple SheetTuple(const WksSheetInfo& sheet, const wkscat::CodePage& codePage) {
    return py::make_tuple(
        sheet.rowCount, sheet.columnCount, py::make_tuple(sheet.sheetFlag2, sheet.sheetFlag1),
        sheet.defaultColumnWidth, sheet.defaultRowHeight,
        py::make_tuple(sheet.margins[0], sheet.margins[1], sheet.margins[2], sheet.margins[3]),
        sheet.orientation,
        sheet.hasFont != 0 ? py::object(FontTuple(sheet.fontBlock, codePage)) : py::none());
}

} // namespace wkspy
