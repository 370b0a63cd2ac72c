// wksreader._native: sheets read through libwks, for the package around it
// (wksreader/__init__.py), which gives the objects their names.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>

#include "cells/cell_objects.h"
#include "cells/cell_stream.h"
#include "cells/code_page_sample.h"
#include "cells/lazy_sheet.h"
#include "cells/sheet_reading.h"
#include "code_page_guess.h"
#include "codepage.h"
#include "frames/frame_columns.h"
#include "frames/frame_slots.h"
#include "frames/store_grid.h"
#include "python_thread.h"
#include "source/input_bytes.h"
#include "source/read_errors.h"
#include "source/sheet_source.h"
#include "source/thread_locale.h"
#include "system/locale_characters.h"
#include "xlsx_writer.h"

namespace py = pybind11;

namespace {

// Releases a buffer however the copy ends.
struct HeldBuffer {
    Py_buffer view{};
    ~HeldBuffer() {
        if (view.obj != nullptr) PyBuffer_Release(&view);
    }
};

// A source is a descriptor the package opened (with the bytes a file object had read of it
// already, as (descriptor, bytes)), or any object with the buffer protocol: its bytes in
// their logical order, as bytes() of it gives them, whatever its strides, shape or item size
// (a slice with a step lays its items apart in memory). The bytes are copied, so the caller's
// object may change or go while they are read.
std::shared_ptr<wkspy::SheetSource> SourceOf(py::handle source) {
    if (py::isinstance<py::int_>(source)) {
        return wkspy::SheetSource::FromDescriptor(source.cast<int>());
    }
    if (py::isinstance<py::tuple>(source)) {
        const auto [descriptor, prefix] = source.cast<std::tuple<int, std::string>>();
        return wkspy::SheetSource::FromDescriptor(descriptor, prefix);
    }
    HeldBuffer held;
    if (PyObject_GetBuffer(source.ptr(), &held.view, PyBUF_FULL_RO) != 0) {
        throw py::error_already_set();
    }
    const auto size = static_cast<size_t>(held.view.len);
    std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    if (PyBuffer_ToContiguous(copy.get(), &held.view, held.view.len, 'C') != 0) {
        throw py::error_already_set();
    }
    return wkspy::SheetSource::Holding(std::move(copy), size);
}

// wkscat's --codepage names.
wkscat::CodePage CodePageOf(const std::string& name) {
    std::string error;
    std::optional<wkscat::CodePage> codePage = wkscat::CodePage::Open(name, error);
    if (!codePage) throw std::invalid_argument(error);
    return std::move(*codePage);
}

// The same, and nothing for the guess ("auto").
std::optional<wkscat::CodePage> CodePageOrGuess(const std::string& name) {
    if (wkscat::NamesTheGuess(name)) return std::nullopt;
    return CodePageOf(name);
}

py::list Lengths(const std::vector<wks_index_length>& lengths) {
    py::list made;
    for (const wks_index_length& length : lengths) {
        made.append(py::make_tuple(length.index, length.length));
    }
    return made;
}

py::object TextOrNone(const std::optional<std::string>& text) {
    return text ? py::object(py::str(*text)) : py::object(py::none());
}

py::list AllCells(const wkspy::WholeSheet& sheet, const py::tuple& classes) {
    wkspy::CellObjects objects(sheet.cells, sheet.codePage, classes);
    py::list cells(sheet.cells.size());
    for (size_t i = 0; i < sheet.cells.size(); ++i) {
        wkspy::CheckSignals(i);
        cells[i] = objects.cell(i);
    }
    return cells;
}

} // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "Works sheets read through libwks, held natively until asked for.";
    py::register_exception<wkspy::NotAWorksSheet>(m, "NotAWorksSheet", PyExc_ValueError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const wkspy::UnreadableSource& e) {
            if (e.errorNumber == 0) {
                PyErr_SetString(PyExc_OSError, e.what());
                return;
            }
            // (errno, message): OSError makes the subclass of the errno, as for its own reads.
            const py::tuple arguments = py::make_tuple(e.errorNumber, std::strerror(e.errorNumber));
            PyErr_SetObject(PyExc_OSError, arguments.ptr());
        } catch (const wkspy::OutOfMemory& e) {
            PyErr_SetString(PyExc_MemoryError, e.what());
        } catch (const std::system_error& e) {
            errno = e.code().value();
            PyErr_SetFromErrno(PyExc_OSError);
        }
    });
    m.attr("MAX_INPUT_BYTES") = wkspy::kMaxInputBytes;

    // Signal handlers run on threading's main thread, and on a forked child's forking thread,
    // which tells the module so.
    wkspy::NoteMainThread(
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>());
    m.def("note_main_thread", [] { wkspy::NoteMainThread(PyThread_get_thread_ident()); });

    m.def(
        "has_locale",
        [](const std::string& name) {
            try {
                const wkspy::ThreadLocale locale(name);
                return true;
            } catch (const std::invalid_argument&) {
                return false;
            }
        },
        py::arg("name"));

    // Whether a codepage= asks for the guess, as wkscat's --codepage takes its name.
    m.def(
        "names_the_guess", [](const std::string& name) { return wkscat::NamesTheGuess(name); },
        py::arg("name"));

    // What wkscat warns of: the locale's characters reach the cells as Windows-1252 bytes,
    // which another code page reads as other characters.
    m.def(
        "misread_locale_characters",
        [](const std::optional<std::string>& locale, const std::string& codepage) {
            const wkscat::CodePage codePage = CodePageOf(codepage);
            const wkspy::ThreadLocale threadLocale(locale);
            const wkspy::UseLocale use(threadLocale);
            return wkscat::LocaleCharactersMisread(codePage);
        },
        py::arg("locale"), py::arg("codepage"));

    // What the frame's rows and columns are chosen from: (last row, last column, refusal
    // or None, warning or None), and (has a version record, cells outside the extent, the
    // extent's columns and rows).
    const auto gridOf = [](const wkscat::GridExtent& grid) {
        return py::make_tuple(grid.rows(), grid.columns(), TextOrNone(grid.refusal()),
                              TextOrNone(grid.warning()));
    };
    const auto foreignOf = [](const wkspy::ForeignSigns& signs, const wks_sheet_info& info) {
        return py::make_tuple(signs.hasVersionRecord, signs.cellsOutsideExtent, info.column_count,
                              info.row_count);
    };

    py::class_<wkspy::WholeSheet>(m, "WholeSheet")
        .def_property_readonly("cell_count",
                               [](const wkspy::WholeSheet& s) { return s.cells.size(); })
        .def_property_readonly(
            "foreign_signs",
            [foreignOf](const wkspy::WholeSheet& s) { return foreignOf(s.foreign, s.info); })
        .def_property_readonly("grid",
                               [gridOf](const wkspy::WholeSheet& s) { return gridOf(s.grid); })
        .def("cells", &AllCells, py::arg("classes"))
        .def(
            "text_rows",
            [](const wkspy::WholeSheet& s, const std::vector<uint32_t>& rows,
               const std::vector<uint32_t>& columns, bool keepPadding) {
                return wkspy::TextRows(s.cells, s.codePage, rows, columns, keepPadding);
            },
            py::arg("rows"), py::arg("columns"), py::arg("keep_padding"))
        .def(
            "header_texts",
            [](const wkspy::WholeSheet& s, uint32_t row, const std::vector<uint32_t>& columns) {
                const py::list rows = wkspy::TextRows(s.cells, s.codePage, {row}, columns, false);
                return py::list(rows[0]);
            },
            py::arg("row"), py::arg("columns"))
        .def(
            "frame_columns",
            [](const wkspy::WholeSheet& s, const std::vector<uint32_t>& rows,
               const std::vector<uint32_t>& columns, bool values, bool keepPadding,
               const py::tuple& markers) {
                wkspy::StoreGrid grid(s.cells, rows, columns);
                if (!values) {
                    return wkspy::TextColumns(grid, rows.size(), columns.size(), s.codePage,
                                              keepPadding);
                }
                return wkspy::FrameColumns(grid, rows.size(), columns.size(), s.codePage,
                                           keepPadding, markers);
            },
            py::arg("rows"), py::arg("columns"), py::arg("values"), py::arg("keep_padding"),
            py::arg("markers"));

    py::class_<wkspy::FrameSlots>(m, "FrameSlots")
        .def_property_readonly(
            "foreign_signs",
            [foreignOf](const wkspy::FrameSlots& s) { return foreignOf(s.foreign(), s.info()); })
        .def_property_readonly("grid",
                               [gridOf](const wkspy::FrameSlots& s) { return gridOf(s.grid()); })
        .def(
            "header_texts",
            [](const wkspy::FrameSlots& s, uint32_t, const std::vector<uint32_t>& columns) {
                return s.headerTexts(columns);
            },
            py::arg("row"), py::arg("columns"))
        .def(
            "frame_columns",
            [](wkspy::FrameSlots& s, const std::vector<uint32_t>& rows,
               const std::vector<uint32_t>& columns, bool, bool keepPadding,
               const py::tuple& markers) {
                return s.frameColumns(rows, columns, keepPadding, markers);
            },
            py::arg("rows"), py::arg("columns"), py::arg("values"), py::arg("keep_padding"),
            py::arg("markers"));

    py::class_<wkspy::LazySheet>(m, "LazySheet")
        .def_property_readonly(
            "description",
            [](const wkspy::LazySheet& s) { return wkspy::SheetTuple(s.info(), s.codePage()); })
        .def_property_readonly("column_widths",
                               [](const wkspy::LazySheet& s) { return Lengths(s.columnWidths()); })
        .def_property_readonly("row_heights",
                               [](const wkspy::LazySheet& s) { return Lengths(s.rowHeights()); })
        .def_property_readonly(
            "has_version_record",
            [](const wkspy::LazySheet& s) { return s.info().has_version_record != 0; })
        .def_property_readonly("empty", &wkspy::LazySheet::empty)
        .def_property_readonly("codepage",
                               [](const wkspy::LazySheet& s) { return s.codePage().name(); })
        .def_property_readonly("streams_frames", &wkspy::LazySheet::streamsFrames)
        .def_property_readonly("has_whole", &wkspy::LazySheet::hasWhole)
        .def("whole", &wkspy::LazySheet::whole, py::return_value_policy::reference_internal)
        .def("frame_slots", &wkspy::LazySheet::frameSlots, py::arg("header_row"))
        // (outcome, detail, foreign signs): "written", or "bad sheet name" and "write failed"
        // with what libxlsxwriter said; a failed reading raises as any other does.
        .def(
            "write_xlsx",
            [foreignOf](wkspy::LazySheet& s, const std::string& path,
                        const std::string& sheetName) {
                wkspy::ForeignSigns foreign;
                foreign.hasVersionRecord = s.info().has_version_record != 0;
                const wksxlsx::XlsxResult result = s.writeXlsx(sheetName, path, foreign);
                const char* outcome = "write failed";
                switch (result.outcome) {
                case wksxlsx::XlsxOutcome::Written: outcome = "written"; break;
                case wksxlsx::XlsxOutcome::BadSheetName: outcome = "bad sheet name"; break;
                case wksxlsx::XlsxOutcome::OutOfMemory: throw wkspy::OutOfMemory("out of memory");
                case wksxlsx::XlsxOutcome::ReadFailed: // thrown by the reading
                case wksxlsx::XlsxOutcome::WriteFailed:
                case wksxlsx::XlsxOutcome::Stopped: break; // no cell asks to stop
                }
                return py::make_tuple(outcome, result.detail, foreignOf(foreign, s.info()));
            },
            py::arg("path"), py::arg("sheet_name"));

    // The worksheet name wkscat gives a file's sheet.
    m.def(
        "sheet_name_for", [](const std::string& name) { return wksxlsx::SheetNameFor(name); },
        py::arg("name"));

    // The sources are taken as handles, which hold no reference of their own: the unwinding
    // that ends a daemon thread during finalisation (python_thread.h) lets go of none without
    // the GIL.
    m.def(
        "read",
        [](py::handle source, const std::optional<std::string>& locale,
           const std::string& codepage) {
            std::optional<wkscat::CodePage> codePage = CodePageOrGuess(codepage);
            return std::make_unique<wkspy::LazySheet>(SourceOf(source), locale,
                                                      std::move(codePage));
        },
        py::arg("source"), py::arg("locale"), py::arg("codepage"));

    py::class_<wkspy::CellStream>(m, "CellStream")
        .def(py::init([](py::handle source, const std::optional<std::string>& locale,
                         const std::string& codepage, py::handle classes) {
                 return std::make_unique<wkspy::CellStream>(SourceOf(source), locale,
                                                            CodePageOrGuess(codepage), classes);
             }),
             py::arg("source"), py::arg("locale"), py::arg("codepage"), py::arg("classes"))
        .def("next", &wkspy::CellStream::next)
        .def("close", &wkspy::CellStream::close)
        .def_property_readonly("foreign_signs", [](const wkspy::CellStream& s) {
            return py::make_tuple(s.hasVersionRecord(), s.cellsOutsideExtent(),
                                  s.extent().column_count, s.extent().row_count);
        });
}
