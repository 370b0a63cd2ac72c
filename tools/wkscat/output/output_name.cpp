#include "output/output_name.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "file_name.h"
#include "input/file_names.h"
#include "input/printable.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace wkscat {

namespace fs = std::filesystem;

namespace {

// Whether path is a link (on Windows any reparse point: a symbolic link or a junction).
bool IsLink(const fs::path& path) {
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
#endif
}

} // namespace

std::optional<std::string> OutputNameFor(const std::string& input, const Options& options,
                                         std::string& error) {
    if (input == "-") {
        error = "standard input cannot go to a directory of outputs: give -o FILE";
        return std::nullopt;
    }
#if defined(_WIN32)
    // Names are UTF-8 inside wkscat, so Windows cannot name a file by this one; a list
    // written by "dir /b" is in the ANSI code page.
    if (ValidUtf8(input) != input) {
        error = "its name is not UTF-8, as the names of a file list must be";
        return std::nullopt;
    }
#endif
    const fs::path path = PathFromUtf8(input);
    fs::path name;
    if (options.relative) {
        // Resolving .. would let an output land outside the directory, or two inputs meet.
        for (const fs::path& part : path) {
            if (part == "..") {
                error = "--relative keeps the folders of a path, and this one climbs with ..";
                return std::nullopt;
            }
        }
        name = path.relative_path().lexically_normal(); // drops a leading / or drive
        // A link among the folders below the directory would take the output wherever it
        // points, out of the directory too: it is not followed.
        fs::path folder = PathFromUtf8(options.output);
        for (auto part = name.begin(); part != name.end() && std::next(part) != name.end();
             ++part) {
            folder /= *part;
            if (IsLink(folder)) {
                error = "its output would be written through the link " +
                        Printable(Utf8FromPath(folder)) +
                        ", which --relative does not follow inside the output directory";
                return std::nullopt;
            }
        }
    } else {
        name = path.filename();
    }
    if (name.empty() || name.filename().empty() || name == ".") {
        error = "it names no file to take an output name from";
        return std::nullopt;
    }
    return Utf8FromPath(PathFromUtf8(options.output) /
                        name.replace_extension(ExtensionOf(options.format)));
}

std::string FileKey(const std::string& path) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(PathFromUtf8(path), ec), ec);
    if (ec) full = PathFromUtf8(path).lexically_normal();
    std::string key = Utf8FromPath(full);
#if defined(_WIN32)
    // Windows matches names without case, letter by letter: the bytes of UTF-8 are no
    // letters, and the C library would map them as ANSI characters, joining names that differ.
    std::wstring wide = WideFromUtf8(key);
    if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    key = Utf8FromWide(wide);
#endif
    return key;
}

} // namespace wkscat
