// wksreader._native: the reader module hosted as wkscat hosts it, for the package around it
// (wksreader/__init__.py), which gives the objects their names.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cell_stream.h"
#include "codepage.h"
#include "host_services.h"
#include "locale_characters.h"
#include "module_loader.h"
#include "read_errors.h"
#include "sheet_reading.h"
#include "source_file.h"
#include "thread_locale.h"

namespace py = pybind11;

namespace {

// Releases a buffer however the copy ends.
struct HeldBuffer {
    Py_buffer view{};
    ~HeldBuffer() {
        if (view.obj != nullptr) PyBuffer_Release(&view);
    }
};

// A source is a descriptor the package opened, or any object with the buffer protocol: its
// bytes in their logical order, as bytes() of it gives them, whatever its strides, shape or
// item size (a slice with a step lays its items apart in memory).
wkspy::SourceFile SourceOf(const py::object& source) {
    if (py::isinstance<py::int_>(source)) {
        return wkspy::SourceFile::FromDescriptor(source.cast<int>());
    }
    HeldBuffer held;
    if (PyObject_GetBuffer(source.ptr(), &held.view, PyBUF_FULL_RO) != 0) {
        throw py::error_already_set();
    }
    const auto size = static_cast<size_t>(held.view.len);
    // An empty buffer still needs an address; fmemopen reads none of it.
    std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    if (PyBuffer_ToContiguous(copy.get(), &held.view, held.view.len, 'C') != 0) {
        throw py::error_already_set();
    }
    return wkspy::SourceFile::Holding(std::move(copy), size);
}

// wkscat's --codepage names.
wkscat::CodePage CodePageOf(const std::string& name) {
    std::string error;
    std::optional<wkscat::CodePage> codePage = wkscat::CodePage::Open(name, error);
    if (!codePage) throw std::invalid_argument(error);
    return std::move(*codePage);
}

std::unique_ptr<wkscat::ReaderModule> LoadModule(const std::string& path) {
    auto module = std::make_unique<wkscat::ReaderModule>();
    std::string error;
    if (!module->load(path, error)) throw wkspy::UnreadableSource(error);
    return module;
}

} // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "The reader module hosted through its reader interface, as wkscat hosts it.";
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
    m.attr("MAX_INPUT_BYTES") = wkscat::kMaxInputBytes;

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

    py::class_<wkscat::ReaderModule>(m, "Module")
        .def(py::init(&LoadModule), py::arg("path"))
        .def_property_readonly("path", &wkscat::ReaderModule::path);

    m.def(
        "read",
        [](const wkscat::ReaderModule& module, const py::object& source,
           const std::optional<std::string>& locale, const std::string& codepage) {
            const wkscat::CodePage codePage = CodePageOf(codepage);
            return wkspy::ReadWholeSheet(module, SourceOf(source), locale, codePage);
        },
        py::arg("module"), py::arg("source"), py::arg("locale"), py::arg("codepage"));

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

    py::class_<wkspy::CellStream>(m, "CellStream")
        .def(py::init([](const wkscat::ReaderModule& module, const py::object& source,
                         const std::optional<std::string>& locale, const std::string& codepage) {
                 return std::make_unique<wkspy::CellStream>(module, SourceOf(source), locale,
                                                            CodePageOf(codepage));
             }),
             py::arg("module"), py::arg("source"), py::arg("locale"), py::arg("codepage"),
             py::keep_alive<1, 2>()) // the module outlives the stream that reads through it
        .def("next", &wkspy::CellStream::next)
        .def("close", &wkspy::CellStream::close);
}
