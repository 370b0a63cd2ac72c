#include "output/output_keys.h"

#include <filesystem>
#include <system_error>

#include "input/file_names.h"
#include "output/output_name.h"

namespace wkscat {

namespace fs = std::filesystem;

std::string OutputKeys::keyOf(const std::string& output) {
#if defined(_WIN32)
    // The names' case is folded with the whole key; one look a file costs little beside
    // what Windows takes to make one.
    return FileKey(output);
#else
    const fs::path path = PathFromUtf8(output);
    const std::string folder = Utf8FromPath(path.parent_path());
    std::string canonical;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        const auto found = folders_.find(folder);
        if (found != folders_.end()) canonical = found->second;
    }
    if (canonical.empty()) {
        std::error_code ec;
        const fs::path named = folder.empty() ? fs::path(".") : PathFromUtf8(folder);
        // Only a folder that stands: one not made yet could still come to be a link.
        if (!fs::is_directory(fs::status(named, ec))) return FileKey(output);
        const fs::path found = fs::canonical(fs::absolute(named, ec), ec);
        if (ec) return FileKey(output);
        canonical = Utf8FromPath(found);
        const std::lock_guard<std::mutex> hold(lock_);
        folders_.emplace(folder, canonical);
    }
    return Utf8FromPath(PathFromUtf8(canonical) / path.filename());
#endif
}

} // namespace wkscat
