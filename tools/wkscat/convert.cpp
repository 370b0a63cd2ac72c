/*
 * Carries one input through to one output. The session hands each element to a sink, which passes
 * it to the writer for the chosen format and, for the grid formats, to the extent as well. The
 * writer is finished only after the whole sheet has been read and its extent accepted. Failures
 * come back as a result with its error text, including those thrown from inside the sink.
 */
#include "convert.h"

#include <memory>
#include <new>

#include "grid_extent.h"
#include "sheet_session.h"
#include "sheet_writer.h"
#include "stop_signal.h"

namespace wkscat {

namespace {

// Thrown out of the element sink to end a sheet early; caught below, never beyond.
struct StopRequested {};
struct WriteFailed {};

// The CSV writer keeps references to out and the code page, so both must outlive it.
std::unique_ptr<SheetWriter> MakeWriter(const Options& options, const std::string& path,
                                        OutputBuffer& out) {
    switch (options.format) {
    case Format::Jsonl: return MakeJsonlWriter(out, options.codePage);
    case Format::Html: return MakeHtmlWriter(out, path, options.codePage);
    case Format::Csv: break;
    }
    return MakeCsvWriter(out, options.encoding, options.keepPadding, options.delimiter, options.bom,
                         options.codePage);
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

} // namespace

ConvertResult ConvertFile(const ReaderModule& module, const Options& options,
                          const std::string& path, OutputBuffer& out, std::string& error,
                          std::string& warning) {
    try {
        std::unique_ptr<SheetWriter> writer = MakeWriter(options, path, out);
        // JSON Lines has a line per element, whatever the grid; the grid formats draw it.
        const bool drawsGrid = options.format != Format::Jsonl;
        GridExtent extent;
        const SessionResult result = ReadSheet(
            module, path, options.heapLimit,
            [&](const Element& element) {
                // Checked once per element; a request that comes after the last one is not looked
                // at here.
                if (StopRequest() != 0) throw StopRequested{};
                if (out.failed()) throw WriteFailed{};
                if (drawsGrid) extent.add(element);
                writer->add(element);
            },
            error);
        if (result != SessionResult::Converted) return ResultOf(result);
        if (drawsGrid) {
            // Judged before finish(), where CSV writes every position up to the last row and
            // column: a lone cell at row 1000, column 50 makes 50,000 fields.
            if (const auto refusal = extent.refusal()) {
                error = *refusal;
                return ConvertResult::Refused;
            }
            if (const auto note = extent.warning()) warning = *note;
        }
        writer->finish();
        // CSV writes only in finish(), after the sink's last check, so its write failures surface
        // here.
        if (!out.flush()) throw WriteFailed{};
        return ConvertResult::Converted;
    } catch (const WriteFailed&) {
        error = out.error();
        return ConvertResult::WriteFailed;
    } catch (const StopRequested&) {
        error = "stopped";
        return ConvertResult::Stopped;
    } catch (const std::bad_alloc&) {
        // CellTable also throws this when its texts outgrow their 32-bit offsets, even with memory
        // left.
        error = "out of memory";
        return ConvertResult::OutOfMemory;
    }
}

} // namespace wkscat
