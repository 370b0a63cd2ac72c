#include "module_reader.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "test_host.h"

namespace wksvalues {

namespace {

// Far more elements than any sheet read here holds: a module that never ends stops here.
constexpr size_t kElementLimit = 10000000;

#if defined(_WIN32)
void* LoadFile(const std::string& path, std::string* error) {
    std::string windowsPath = path;
    for (char& c : windowsPath) {
        if (c == '/') c = '\\';
    }
    HMODULE handle = LoadLibraryA(windowsPath.c_str());
    if (handle == nullptr) *error = "LoadLibraryA(" + windowsPath + ") failed";
    return handle;
}
void* Symbol(void* handle) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), WKS_EXPORT_NAME));
}
void Unload(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* LoadFile(const std::string& path, std::string* error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) *error = "dlopen(" + path + "): " + dlerror();
    return handle;
}
void* Symbol(void* handle) { return dlsym(handle, WKS_EXPORT_NAME); }
void Unload(void* handle) { dlclose(handle); }
#endif

} // namespace

Module::Module(const std::string& path) {
    handle_ = LoadFile(path, &error_);
    if (handle_ == nullptr) return;
    void* symbol = Symbol(handle_);
    if (symbol == nullptr) {
        error_ = path + " has no " WKS_EXPORT_NAME;
        return;
    }
    reinterpret_cast<WksGetReaderInterfaceFn>(symbol)(&api_);
    loaded_ = api_.CreateInstance != nullptr && api_.OpenSheet != nullptr &&
              api_.ReadElement != nullptr && api_.CloseSheet != nullptr &&
              api_.DestroyInstance != nullptr;
    if (!loaded_) error_ = path + " filled an incomplete interface";
}

Module::~Module() {
    if (handle_ != nullptr) Unload(handle_);
}

ModuleSheet Module::read(const Bytes& bytes) const {
    ModuleSheet sheet;
    // The tests' own host: it checks the module's calls as it serves them.
    wkstest::TestHeap heap;
    wkstest::MemoryStream stream(bytes);
    wkstest::TextRecorder texts;
    WksReaderInstance* instance = api_.CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
    if (instance == nullptr) return sheet;
    WksSheet* opened = api_.OpenSheet(instance, texts.user(), 0, texts.function(), 0);
    sheet.opened = opened != nullptr;
    if (opened != nullptr) {
        WksOutputElement element;
        for (size_t count = 0; count < kElementLimit; ++count) {
            std::memset(&element, 0, sizeof(element));
            if (api_.ReadElement(opened, &element) != 0) break;
            switch (element.kind) {
            case WKS_ELEMENT_SHEET_INFO: sheet.descriptions.push_back(element.sheet); break;
            case WKS_ELEMENT_COLUMN_WIDTH:
                sheet.columnWidths.push_back({element.column.index, element.column.width});
                break;
            case WKS_ELEMENT_ROW_HEIGHT:
                sheet.rowHeights.push_back({element.row.index, element.row.height});
                break;
            case WKS_ELEMENT_CELL: {
                ModuleCell cell{element.cell.column, element.cell.row, std::nullopt, element.cell};
                if (element.cell.text != nullptr) cell.text = std::string(element.cell.text);
                cell.element.text = nullptr;
                sheet.cells.push_back(std::move(cell));
                break;
            }
            default: break;
            }
        }
        api_.CloseSheet(opened);
    }
    api_.DestroyInstance(instance);
    return sheet;
}

const Module& TheModule() {
    static const Module module(WKS_VALUES_MODULE);
    return module;
}

} // namespace wksvalues
