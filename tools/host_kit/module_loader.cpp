/*
 * Finds the reader module's shared library, loads it and fetches its table of functions through
 * the one exported entry point. load() settles on a file first: the caller's path, or else a
 * default one worked out from the running program's directory. It then opens the library, looks up
 * the export and checks the filled table, stopping with a message at the first step that fails.
 * The functions behind api() may be called only after load() has returned true and while the
 * object lives, since its destructor lets go of the library.
 */
#include "module_loader.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace wkshost {

namespace {

// Names are UTF-8 inside our hosts on every system; a plain string would be read in the ANSI
// code page on Windows.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#if defined(_WIN32)
constexpr char kModuleFileName[] = "wksreader.dll";

// Long enough for any path Windows hands out, long-path prefix included.
constexpr DWORD kMaxModulePath = 32768;

std::filesystem::path ProgramDirectory() {
    std::wstring buffer(kMaxModulePath, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), kMaxModulePath);
    // A name too long for the buffer is cut and its length reported as the full buffer size, so
    // 32768 means truncated. An empty path tells load() that the directory is unknown.
    if (length == 0 || length >= kMaxModulePath) return {};
    buffer.resize(length);
    return std::filesystem::path(buffer).parent_path();
}

std::string LastError() {
    wchar_t buffer[256];
    const DWORD code = GetLastError();
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, 256, nullptr);
    std::string text = Utf8Of(std::filesystem::path(std::wstring(buffer, length)));
    // System messages end in a full stop and a line break, which would split the caller's one-line
    // error. When no text is left, the bare number stands in, such as "error 126".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(code) : text;
}
#else
constexpr char kModuleFileName[] = "libwksreader.so";

std::filesystem::path ProgramDirectory() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}
#endif

} // namespace

ReaderModule::~ReaderModule() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

bool ReaderModule::load(const std::string& path, std::string& error) {
    std::filesystem::path file = PathOf(path);
    if (file.empty()) {
        const std::filesystem::path directory = ProgramDirectory();
        if (directory.empty()) {
            error = "cannot find the directory of this program to look for " +
                    std::string(kModuleFileName);
            return false;
        }
        // Beside the program in the build tree and on Windows; in the module's own folder
        // where an install has put it.
        file = directory / kModuleFileName;
        const std::filesystem::path installed =
            (directory / WKS_MODULE_FROM_PROGRAM / kModuleFileName).lexically_normal();
        std::error_code ec;
        // The file beside the program wins when both exist. When neither does, that name is kept,
        // so the load error reports it.
        if (!std::filesystem::exists(file, ec) && std::filesystem::exists(installed, ec)) {
            file = installed;
        }
    }
    // A bare name would send the loader down its search path instead of to this file.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    path_ = Utf8Of(ec ? file : absolute);

    WksGetReaderInterfaceFn get = nullptr;
#if defined(_WIN32)
    HMODULE module = LoadLibraryW((ec ? file : absolute).c_str());
    if (module == nullptr) {
        error = "cannot load the reader module " + path_ + ": " + LastError();
        return false;
    }
    // Stored before the export and the table are checked, so the destructor releases the library
    // even when load() fails further down.
    handle_ = module;
    get = reinterpret_cast<WksGetReaderInterfaceFn>(
        reinterpret_cast<void*>(GetProcAddress(module, WKS_EXPORT_NAME)));
#else
    // RTLD_NOW makes an unresolved symbol fail here, with a reason to report, instead of at a
    // later call. RTLD_LOCAL keeps the module's symbols from resolving references in libraries
    // loaded afterwards.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error = "cannot load the reader module " + path_ + ": " +
                (reason != nullptr ? reason : "unknown error");
        return false;
    }
    get = reinterpret_cast<WksGetReaderInterfaceFn>(dlsym(handle_, WKS_EXPORT_NAME));
#endif
    if (get == nullptr) {
        error = "the module " + path_ + " does not export " + WKS_EXPORT_NAME;
        return false;
    }
    get(&api_);
    // Once this passes, callers can use these six entries without testing them for null.
    if (api_.CreateInstance == nullptr || api_.DestroyInstance == nullptr ||
        api_.InitReaderInfo == nullptr || api_.OpenSheet == nullptr ||
        api_.ReadElement == nullptr || api_.CloseSheet == nullptr) {
        error = "the module " + path_ + " left entry points of its interface empty";
        return false;
    }
    return true;
}

} // namespace wkshost
