// wksreader._native: the reader module hosted as wkscat hosts it, for the package around it
// (wksreader/__init__.py), which gives the objects their names.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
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

// A source is a descriptor the package opened, or a bytes-like object.
wkspy::SourceFile SourceOf(const py::object& source) {
    if (py::isinstance<py::int_>(source)) {
        return wkspy::SourceFile::FromDescriptor(source.cast<int>());
    }
    const py::buffer_info info = source.cast<py::buffer>().request();
    if (info.ndim != 1 || info.itemsize != 1) throw py::type_error("bytes-like source expected");
    return wkspy::SourceFile::FromBytes(
        std::string_view(static_cast<const char*>(info.ptr), static_cast<size_t>(info.size)));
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
            PyErr_SetString(PyExc_OSError, e.what());
        } catch (const wkspy::OutOfMemory& e) {
            PyErr_SetString(PyExc_MemoryError, e.what());
        } catch (const std::system_error& e) {
            errno = e.code().value();
            PyErr_SetFromErrno(PyExc_OSError);
        }
    });
    m.attr("MAX_INPUT_BYTES") = wkscat::kMaxInputBytes;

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
