#include "module_reader.h"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "host_frame.h"

namespace wksvalues {

namespace {

// Far more elements than any sheet read here holds: a module that never ends stops here.
constexpr size_t kElementLimit = 10000000;

class MallocHeap {
  public:
    WksHostServices* services() { return frame_.services(); }
    void* allocate(size_t size, bool zeroed) {
        return zeroed ? std::calloc(1, size == 0 ? 1 : size) : std::malloc(size == 0 ? 1 : size);
    }
    void release(void* block) { std::free(block); }

  private:
    wkshost::HeapFrame<MallocHeap> frame_{this};
};

class MemoryStream {
  public:
    explicit MemoryStream(const Bytes& bytes) : bytes_(bytes) {}
    WksInputStream* stream() { return frame_.stream(); }
    int32_t open() {
        position_ = 0;
        return 1;
    }
    int32_t read(void* dest, uint32_t count) {
        size_t n = bytes_.size() - position_;
        if (n > count) n = count;
        if (n != 0) std::memcpy(dest, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<int32_t>(n);
    }
    int32_t close() { return 0; }

  private:
    wkshost::StreamFrame<MemoryStream> frame_{this};
    const Bytes& bytes_;
    size_t position_ = 0;
};

// The host owns every text the module hands out; they live until the sheet is read.
class TextStore {
  public:
    ~TextStore() {
        for (void* text : texts_) std::free(text);
    }
    WksHostWord user() { return reinterpret_cast<WksHostWord>(this); }
    static void* WKS_CALL Allocate(WksHostWord user, uint32_t, uint32_t size, uint32_t) {
        auto* self = reinterpret_cast<TextStore*>(user);
        void* text = std::malloc(size == 0 ? 1 : size);
        if (text != nullptr) self->texts_.push_back(text);
        return text;
    }

  private:
    std::vector<void*> texts_;
};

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
    MallocHeap heap;
    MemoryStream stream(bytes);
    TextStore texts;
    WksReaderInstance* instance = api_.CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
    if (instance == nullptr) return sheet;
    WksSheet* opened = api_.OpenSheet(instance, texts.user(), 0, &TextStore::Allocate, 0);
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
