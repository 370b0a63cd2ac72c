#include "module_reader.h"

#include "module_session.h"
#include "test_host.h"

namespace wksvalues {

namespace {

// Far more elements than any sheet read here holds: a module that never ends stops here.
constexpr size_t kElementLimit = 10000000;

} // namespace

Module::Module(const std::string& path) { loaded_ = module_.load(path, error_); }

ModuleSheet Module::read(const Bytes& bytes) const {
    ModuleSheet sheet;
    // The tests' own host: it checks the module's calls as it serves them.
    wkstest::TestHeap heap;
    wkstest::MemoryStream stream(bytes);
    wkstest::TextRecorder texts;
    wkshost::ModuleSession session(module_.api());
    if (!session.create(stream.stream(), heap.services())) return sheet;
    sheet.opened = session.open(texts.user(), texts.function());
    if (!sheet.opened) return sheet;
    WksOutputElement element;
    const auto keep = [&](const WksOutputElement& e) {
        switch (e.kind) {
        case WKS_ELEMENT_SHEET_INFO: sheet.descriptions.push_back(e.sheet); break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            sheet.columnWidths.push_back({e.column.index, e.column.width});
            break;
        case WKS_ELEMENT_ROW_HEIGHT: sheet.rowHeights.push_back({e.row.index, e.row.height}); break;
        case WKS_ELEMENT_CELL: {
            ModuleCell cell{e.cell.column, e.cell.row, std::nullopt, e.cell};
            if (e.cell.text != nullptr) cell.text = std::string(e.cell.text);
            cell.element.text = nullptr;
            sheet.cells.push_back(std::move(cell));
            break;
        }
        default: break;
        }
    };
    session.read(element, keep, kElementLimit, 0);
    return sheet;
}

const Module& TheModule() {
    static const Module module(WKS_VALUES_MODULE);
    return module;
}

} // namespace wksvalues
