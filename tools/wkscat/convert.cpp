#include "convert.h"

#include <memory>
#include <new>

#include "foreign_sheet.h"
#include "grid_extent.h"
#include "library_session.h"
#include "sheet_session.h"
#include "sheet_writer.h"
#include "stop_signal.h"

namespace wkscat {

namespace {

// Thrown out of the element sink to end a sheet early; caught below, never beyond.
struct StopRequested {};
struct WriteFailed {};

constexpr char kEmptyNote[] = "note: the sheet holds no cell; its output is empty";

std::unique_ptr<SheetWriter> MakeWriter(const Options& options, const std::string& path,
                                        OutputBuffer& out) {
    switch (options.format) {
    case Format::Jsonl: return MakeJsonlWriter(out, options.codePage);
    case Format::Html: return MakeHtmlWriter(out, path, options.codePage);
    case Format::Csv: break;
    }
    return MakeCsvWriter(out, options.encoding, options.keepPadding, options.delimiter, options.bom,
                         options.codePage, options.values);
}

ConvertResult ResultOf(SessionResult result) {
    switch (result) {
    case SessionResult::Converted: return ConvertResult::Converted;
    case SessionResult::Unreadable: return ConvertResult::Unreadable;
    case SessionResult::OutOfMemory: return ConvertResult::OutOfMemory;
    case SessionResult::Refused: break;
    }
    return ConvertResult::Refused;
}

ConvertResult ResultOf(LibraryResult result) {
    switch (result) {
    case LibraryResult::Converted:
    case LibraryResult::Empty: return ConvertResult::Converted;
    case LibraryResult::Unreadable: return ConvertResult::Unreadable;
    case LibraryResult::OutOfMemory: return ConvertResult::OutOfMemory;
    case LibraryResult::RefusedVersion:
    case LibraryResult::NoRecords: break;
    }
    return ConvertResult::Refused;
}

} // namespace

ConvertResult ConvertFile(const ReaderModule* module, const Options& options,
                          const std::string& path, OutputBuffer& out, ConvertReport& report) {
    try {
        std::unique_ptr<SheetWriter> writer = MakeWriter(options, path, out);
        // JSON Lines has a line per element, whatever the grid; the grid formats draw it.
        const bool drawsGrid = options.format != Format::Jsonl;
        GridExtent extent;
        const auto sink = [&](const Element& element) {
            if (StopRequest() != 0) throw StopRequested{};
            if (out.failed()) throw WriteFailed{};
            if (drawsGrid) extent.add(element);
            writer->add(element);
        };
        ForeignSigns signs;
        if (module != nullptr) {
            const SessionResult result =
                ReadSheet(*module, path, options.heapLimit, sink, report.error);
            if (result != SessionResult::Converted) return ResultOf(result);
        } else {
            const LibraryResult result =
                ReadLibrarySheet(path, options.heapLimit, sink, report.error, signs);
            if (result != LibraryResult::Converted && result != LibraryResult::Empty) {
                return ResultOf(result);
            }
            if (result == LibraryResult::Empty) report.note = kEmptyNote;
        }
        if (const auto finding = ForeignSheetFinding(signs)) {
            if (options.strict) {
                report.error = "refused (--strict): " + *finding;
                return ConvertResult::Refused;
            }
            report.warnings.push_back("warning: " + *finding);
        }
        if (drawsGrid) {
            if (const auto refusal = extent.refusal()) {
                report.error = *refusal;
                return ConvertResult::Refused;
            }
            if (const auto note = extent.warning()) report.warnings.push_back(*note);
        }
        writer->finish();
        if (!out.flush()) throw WriteFailed{};
        return ConvertResult::Converted;
    } catch (const WriteFailed&) {
        report.error = out.error();
        return ConvertResult::WriteFailed;
    } catch (const StopRequested&) {
        report.error = "stopped";
        return ConvertResult::Stopped;
    } catch (const std::bad_alloc&) {
        report.error = "out of memory";
        return ConvertResult::OutOfMemory;
    }
}

} // namespace wkscat
