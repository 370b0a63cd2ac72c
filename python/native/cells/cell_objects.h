// The Python objects of held cells: the classes of wksreader/_sheet.py filled from the store,
// texts and face names decoded from the file's code page by wkscat's decoder, colours as
// wkscat writes them. What cells share (a style's font, colour, borders and format; a date)
// is made once and shared.
#pragma once

#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>

#include "cells/calendar_objects.h"
#include "cells/cell_store.h"
#include "codepage.h"

namespace wkspy {

// The classes a cell is made of, as the package hands them in:
// (Cell, Font, Border, format_of(code, decimals), the five type names by wks_cell_type,
//  the error values by wks_error_value).
struct CellClasses {
    explicit CellClasses(const pybind11::tuple& classes);
    pybind11::object cell, font, border, formatOf;
    pybind11::tuple typeNames, errorValues;
};

// A text's str: the file's bytes decoded, one trailing blank dropped unless keepPadding (the
// blank the formatter ends a number with, as wkscat's CSV drops it).
pybind11::str DecodedText(std::string_view bytes, const wkscat::CodePage& codePage,
                          bool keepPadding = true);

// An instance of a tuple subclass (a named tuple) holding items, made as tuple's own
// constructor makes one, without a call into the class's Python __new__ for each.
pybind11::object NamedTuple(const pybind11::object& type, std::initializer_list<PyObject*> items);

class CellObjects {
  public:
    CellObjects(const CellStore& store, const wkscat::CodePage& codePage,
                const pybind11::tuple& classes);

    // The Cell of the store's cell at index.
    pybind11::object cell(size_t index);

  private:
    struct StyleObjects {
        bool made = false;
        pybind11::object alignment, font, colour, borders, shading, format;
    };
    StyleObjects& styleObjects(const StoredCell& cell);

    const CellStore& store_;
    const wkscat::CodePage& codePage_;
    const CellClasses classes_;
    std::vector<StyleObjects> styles_;
    CalendarObjects calendar_;
};

// (row_count, column_count, flags, default_column_width, default_row_height, margins,
//  orientation, font as (face, size, bold, italic, underline, strike_out, pitch_and_family))
pybind11::tuple SheetTuple(const wks_sheet_info& sheet, const wkscat::CodePage& codePage);

} // namespace wkspy
