#include "convert.h"

#include <filesystem>
#include <memory>
#include <new>

#include "sheet_session.h"
#include "sheet_writer.h"

namespace wkscat {

namespace {

std::unique_ptr<SheetWriter> MakeWriter(const Options& options, const std::string& path) {
    switch (options.format) {
    case Format::Jsonl: return MakeJsonlWriter();
    case Format::Html: return MakeHtmlWriter(std::filesystem::path(path).filename().string());
    case Format::Csv: break;
    }
    return MakeCsvWriter(options.encoding, options.keepPadding);
}

} // namespace

bool ConvertFile(const ReaderModule& module, const Options& options, const std::string& path,
                 std::string& out, std::string& error) {
    try {
        std::unique_ptr<SheetWriter> writer = MakeWriter(options, path);
        const SessionResult result = ReadSheet(
            module, path, [&writer](const Element& element) { writer->add(element); }, error);
        if (result != SessionResult::Converted) return false;
        std::string text;
        writer->finish(text);
        out += text;
        return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
}

} // namespace wkscat
