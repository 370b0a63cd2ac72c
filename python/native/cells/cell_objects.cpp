/*
 * Turns stored cells into Python named tuples. For a cell index, the stored record gives a style
 * number, the style's objects are built on first use and then reused, and the text, value and date
 * or time are added before the tuple is filled by position. The style objects sit in a vector
 * indexed by the store's own style numbers, so those numbers must keep their meaning for as long
 * as this object is used.
 */
#include "cells/cell_objects.h"

#include <cstring>

namespace py = pybind11;

namespace wkspy {

namespace {

// The style's colour for "no shading".
constexpr uint32_t kNoColour = 0xFFFFFFFF;

// "#rrggbb" of a 0x00BBGGRR colour, as wkscat writes colours.
py::str ColourText(uint32_t colour) {
    static const char kHex[] = "0123456789abcdef";
    char text[8] = {'#'};
    char* at = text + 1;
    // Red is the lowest byte, so shifting by 0, 8, 16 writes red first: 0x00FF8000 becomes
    // "#0080ff".
    for (const int shift : {0, 8, 16}) {
        const uint32_t channel = colour >> shift & 0xFF;
        *at++ = kHex[channel >> 4];
        *at++ = kHex[channel & 15];
    }
    return py::str(text, 7);
}

std::string_view FaceName(const wks_font& font) {
    // A face that fills its array has no NUL, so the search is bounded by the array. The view
    // points into font and must not outlive it.
    const void* end = std::memchr(font.face, '\0', sizeof font.face);
    return std::string_view(font.face, end != nullptr ? static_cast<const char*>(end) - font.face
                                                      : sizeof font.face);
}

py::tuple FontFields(const wks_font& font, const wkscat::CodePage& codePage) {
    return py::make_tuple(DecodedText(FaceName(font), codePage), font.size,
                          font.style_flags[0] != 0, font.style_flags[1] != 0,
                          font.style_flags[2] != 0, font.style_flags[3] != 0,
                          font.pitch_and_family);
}

} // namespace

py::str DecodedText(std::string_view bytes, const wkscat::CodePage& codePage, bool keepPadding) {
    const std::string text = codePage.decode(bytes);
    size_t length = text.size();
    // The blank is looked for after decoding, and only one goes: a text ending in two keeps one.
    if (!keepPadding && length > 0 && text[length - 1] == ' ') --length;
    return py::str(text.data(), length);
}

py::object NamedTuple(const py::object& type, std::initializer_list<PyObject*> items) {
    auto* tupleType = reinterpret_cast<PyTypeObject*>(type.ptr());
    // Nothing checks the count or order of items against the class's fields, so callers must pass
    // exactly one item per field, in field order.
    PyObject* made = tupleType->tp_alloc(tupleType, static_cast<Py_ssize_t>(items.size()));
    if (made == nullptr) throw py::error_already_set();
    Py_ssize_t at = 0;
    for (PyObject* item : items) {
        // PyTuple_SET_ITEM takes over a reference, while the callers keep and later release their
        // own, hence the extra one.
        Py_INCREF(item);
        PyTuple_SET_ITEM(made, at++, item);
    }
    return py::reinterpret_steal<py::object>(made);
}

CellClasses::CellClasses(const py::tuple& classes)
    : cell(classes[0]), font(classes[1]), border(classes[2]), formatOf(classes[3]),
      typeNames(classes[4]), errorValues(classes[5]) {
    // NamedTuple writes straight into tuple slots, which would corrupt memory on an object that is
    // no tuple, so the three classes are checked once here.
    for (const py::object* type : {&cell, &font, &border}) {
        if (!PyType_Check(type->ptr()) ||
            !PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(type->ptr()), &PyTuple_Type)) {
            throw py::type_error("the cell classes are named tuples");
        }
    }
}

// The store and the code page are kept by reference, so both must outlive this object.
CellObjects::CellObjects(const CellStore& store, const wkscat::CodePage& codePage,
                         const py::tuple& classes)
    : store_(store), codePage_(codePage), classes_(classes) {}

// The returned reference points into styles_ and holds only until a later call resizes the vector.
CellObjects::StyleObjects& CellObjects::styleObjects(const StoredCell& cell) {
    // A stream's store meets new styles batch after batch.
    if (cell.style >= styles_.size()) styles_.resize(store_.styleCount());
    StyleObjects& objects = styles_[cell.style];
    if (objects.made) return objects;
    const StoredStyle& style = store_.style(cell);
    objects.alignment = py::int_(style.alignFlags);
    objects.font = py::none();
    if (style.hasFont != 0) {
        // This tuple keeps the seven values alive until NamedTuple has taken its own references.
        const py::tuple fields = FontFields(style.font, codePage_);
        objects.font = NamedTuple(classes_.font, {fields[0].ptr(), fields[1].ptr(), fields[2].ptr(),
                                                  fields[3].ptr(), fields[4].ptr(), fields[5].ptr(),
                                                  fields[6].ptr()});
    }
    objects.colour = ColourText(style.textColour);
    objects.borders = py::none();
    if (style.hasBorder != 0) {
        py::tuple sides(4);
        for (size_t i = 0; i < 4; ++i) {
            const py::object width = py::int_(style.borders[i].style);
            const py::object colour = ColourText(style.borders[i].colour);
            sides[i] = NamedTuple(classes_.border, {width.ptr(), colour.ptr()});
        }
        objects.borders = std::move(sides);
    }
    // A real colour has a zero top byte, so it cannot equal kNoColour.
    objects.shading =
        style.shadeColour == kNoColour ? py::object(py::none()) : ColourText(style.shadeColour);
    // This call into Python is made once per style, not once per cell.
    objects.format = classes_.formatOf(style.formatCode, style.decimals);
    // Set last: if a step above throws, the entry stays unmade and the next cell of this style
    // builds it again.
    objects.made = true;
    return objects;
}

py::object CellObjects::cell(size_t index) {
    const StoredCell& cell = store_.cell(index);
    const StyleObjects& style = styleObjects(cell);
    py::object text = py::none();
    std::string_view bytes;
    if (store_.text(cell, bytes)) text = DecodedText(bytes, codePage_);
    py::object value = py::none();
    switch (cell.type) {
    // A text cell's value is the same str object as its text, or None where the store holds no
    // text.
    case WKS_CELL_TEXT: value = text; break;
    case WKS_CELL_NUMBER:
    case WKS_CELL_FORMULA: value = py::float_(cell.value); break;
    case WKS_CELL_ERROR: value = classes_.errorValues[cell.error]; break;
    default: break;
    }
    py::object date = py::none(), time = py::none();
    // At most one of date and time is filled; without a valid calendar value both stay None.
    if (cell.calendarValid != 0 && cell.calendar == WKS_CALENDAR_DATE) {
        date = calendar_.date(cell.calendarFields);
    } else if (cell.calendarValid != 0 && cell.calendar == WKS_CALENDAR_TIME) {
        time = calendar_.time(cell.calendarFields);
    }
    const py::object column = py::int_(cell.column), row = py::int_(cell.row);
    const py::object type = classes_.typeNames[cell.type];
    // Thirteen items matched to the Cell class by position alone, so a change of order here must
    // be made in that class too.
    return NamedTuple(classes_.cell,
                      {column.ptr(), row.ptr(), text.ptr(), style.alignment.ptr(), style.font.ptr(),
                       style.colour.ptr(), style.borders.ptr(), style.shading.ptr(), type.ptr(),
                       value.ptr(), style.format.ptr(), date.ptr(), time.ptr()});
}

py::tuple SheetTuple(const wks_sheet_info& sheet, const wkscat::CodePage& codePage) {
    // The flags go out with sheet_flag2 first, and the font is a plain tuple, not the Font class.
    return py::make_tuple(
        sheet.row_count, sheet.column_count, py::make_tuple(sheet.sheet_flag2, sheet.sheet_flag1),
        sheet.default_column_width, sheet.default_row_height,
        py::make_tuple(sheet.margins[0], sheet.margins[1], sheet.margins[2], sheet.margins[3]),
        sheet.orientation, FontFields(sheet.default_font, codePage));
}

} // namespace wkspy
