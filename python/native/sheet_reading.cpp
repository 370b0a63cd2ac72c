/*
 * Reads in two passes: the module's elements are first gathered without the GIL, then turned into
 * Python objects with it held. A failed reading throws between the two, so part of a sheet is
 * never returned.
 */
#include "sheet_reading.h"

#include <vector>

#include "element_objects.h"
#include "grid_extent.h"
#include "read_errors.h"
#include "sheet_session.h"
#include "thread_locale.h"

namespace py = pybind11;

namespace wkspy {

py::tuple ReadWholeSheet(const wkscat::ReaderModule& module, SourceFile source,
                         const std::optional<std::string>& locale,
                         const wkscat::CodePage& codePage) {
    const ThreadLocale threadLocale(locale);
    wkscat::FileStream file;
    // The stream now has the file, but source must live on, as it may hold the bytes the file
    // reads. Being a parameter, it outlasts the local stream.
    file.adopt(source.take());
    std::vector<wkscat::KeptElement> elements;
    std::string error;
    wkscat::SessionResult result;
    {
        // Nothing below touches a Python object until the GIL is back.
        py::gil_scoped_release released;
        // Declared after the release, so it ends first: the thread's earlier locale is back before
        // Python code can run on it.
        const UseLocale use(threadLocale);
        result = wkscat::ReadSheet(
            module, file, kNoHeapLimit,
            [&elements](const wkscat::Element& e) { elements.emplace_back(e); }, error);
    }
    ThrowUnlessConverted(result, error, file.readErrorNumber());

    // Stays None when no sheet element arrives.
    py::object sheet = py::none();
    py::list widths, heights, cells;
    wkscat::GridExtent extent;
    for (const wkscat::KeptElement& kept : elements) {
        const wkscat::Element element = kept.view();
        extent.add(element);
        switch (element.raw.kind) {
        case WKS_ELEMENT_SHEET_INFO: sheet = SheetTuple(element.raw.sheet, codePage); break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            widths.append(py::make_tuple(element.raw.column.index, element.raw.column.width));
            break;
        case WKS_ELEMENT_ROW_HEIGHT:
            heights.append(py::make_tuple(element.raw.row.index, element.raw.row.height));
            break;
        case WKS_ELEMENT_CELL: cells.append(CellTuple(element, codePage)); break;
        default: break; // no kind the module delivers
        }
    }
    const auto text = [](const std::optional<std::string>& t) {
        return t ? py::object(py::str(*t)) : py::object(py::none());
    };
    // A refused grid raises nothing here; its text goes back beside the cells.
    return py::make_tuple(sheet, widths, heights, cells, text(extent.refusal()),
                          text(extent.warning()));
}

} // namespace wkspy
