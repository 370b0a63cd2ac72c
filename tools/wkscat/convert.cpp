#include "convert.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "input/file_names.h"
#include "input/printable.h"
#include "output/output_file.h"
#include "parts/parted_conversion.h"
#include "reading/foreign_sheet.h"
#include "reading/library_session.h"
#include "reading/range_filter.h"
#include "reading/sheet_session.h"
#include "system/stop_signal.h"
#include "writers/cell_values.h"
#include "writers/csv_grid.h"
#include "writers/grid_extent.h"
#include "writers/page_choosing_writer.h"
#include "writers/sheet_writer.h"
#include "xlsx_writer.h"

namespace wkscat {

namespace {

// Thrown out of the element sink to end a sheet early; caught below, never beyond.
struct StopRequested {};
struct WriteFailed {};

constexpr char kEmptyNote[] = "note: the sheet holds no cell; its output is empty";
constexpr char kEmptyWorksheetNote[] =
    "note: the sheet holds no cell; its output is an empty worksheet";
// The worksheet's name when the input has none.
constexpr char kStandardInputSheet[] = "Sheet1";
// The block a written xlsx file is copied into out by.
constexpr size_t kCopyBlockBytes = size_t{64} << 10;

std::unique_ptr<SheetWriter> MakeWriter(const Options& options, const CodePage& codePage,
                                        const std::string& path, OutputBuffer& out) {
    switch (options.format) {
    case Format::Jsonl: return MakeJsonlWriter(out, codePage);
    case Format::Html:
        return MakeHtmlWriter(out, path, codePage,
                              options.range
                                  ? GridOrigin{options.range->firstRow, options.range->firstColumn}
                                  : GridOrigin{});
    case Format::Csv:
    case Format::Xlsx: break; // xlsx is written by the writer of tools/xlsx, not through out
    }
    return MakeCsvWriter(out, options.encoding, options.keepPadding, options.delimiter, options.bom,
                         codePage, options.values, {options.lineFeedOnly, options.quoteAll});
}

// What the signs of another program's worksheet and the grid's extent make of a sheet read
// whole: a refusal, or warnings in report. sparse: the output draws every position of the
// grid, so a sparse one is warned of.
std::optional<Outcome> Judge(const Options& options, const ForeignSigns& signs,
                             const GridExtent* extent, bool sparse, ConvertReport& report) {
    if (const auto finding = ForeignSheetFinding(signs)) {
        if (options.strict) {
            report.error = "refused (--strict): " + *finding;
            return Outcome::Refused;
        }
        report.warnings.push_back("warning: " + *finding);
    }
    if (extent != nullptr) {
        if (const auto refusal = extent->refusal()) {
            report.error = *refusal;
            return Outcome::Refused;
        }
        if (const auto note = extent->warning(); note && sparse) {
            report.warnings.push_back("warning: " + *note);
        }
    }
    return std::nullopt;
}

// Copies the file at path into out.
bool CopyInto(const std::string& path, OutputBuffer& out, std::string& error) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) {
        error =
            "cannot read back the temporary file " + Printable(path) + ": " + std::strerror(errno);
        return false;
    }
    std::unique_ptr<char[]> block(new char[kCopyBlockBytes]);
    size_t got = 0;
    while (!out.failed() && (got = std::fread(block.get(), 1, kCopyBlockBytes, file)) != 0) {
        out.append(block.get(), got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error =
            "cannot read back the temporary file " + Printable(path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The sheet through the xlsx writer, which reads the cells itself and writes its file by
// name: into partPath's file, or a temporary one whose bytes then go through out.
// Ends the reading that samples a sheet's texts once the sample is full.
struct SampleTaken {};

// The page a sheet's texts look written in, from a reading of its own that ends once the
// sample is full: for the writer that decodes each cell as it reads it (xlsx). Nothing, with
// the outcome, when the file cannot be read.
std::optional<CodePage> GuessedPageOf(const Options& options, const std::string& path,
                                      ConvertReport& report, Outcome& failed) {
    TextSample sample;
    ForeignSigns signs;
    const auto sink = [&](const Element& element) {
        if (StopRequest() != 0) throw StopRequested{};
        SampleElement(sample, element);
        if (sample.full()) throw SampleTaken{};
    };
    try {
        const Outcome result = ReadLibrarySheet(path, options.heapLimit, sink, report.error, signs);
        if (result != Outcome::Converted && result != Outcome::Empty) {
            failed = result;
            return std::nullopt;
        }
    } catch (const SampleTaken&) {
        report.error.clear();
    }
    const std::optional<std::string> name = GuessCodePage(sample);
    std::string error;
    std::optional<CodePage> page = name ? CodePage::Open(*name, error) : std::nullopt;
    return page ? std::move(page) : CodePage::Windows1252();
}

Outcome ConvertToXlsx(const Options& options, const std::string& path, OutputBuffer& out,
                      const PartPath& partPath, ConvertReport& report) {
    std::optional<CodePage> codePage = options.codePage;
    if (options.codePageChoice == CodePageChoice::Guessed) {
        Outcome failed = Outcome::Unreadable;
        codePage = GuessedPageOf(options, path, report, failed);
        if (!codePage) return failed;
    }
    std::string target;
    if (partPath && !partPath(target, report.error)) return Outcome::WriteFailed;
    OutputFile spill;
    if (target.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path folder = fs::temp_directory_path(ec);
        if (!spill.create(Utf8FromPath((ec ? fs::path(".") : folder) / "wkscat.xlsx"),
                          report.error)) {
            return Outcome::WriteFailed;
        }
        target = spill.temporaryPath();
    }
    GridExtent extent;
    ForeignSigns signs;
    TextSample sample;
    const bool hints = options.codePageChoice == CodePageChoice::Default;
    const auto seen = [&](const Element& element) {
        if (StopRequest() != 0) return false;
        AddToExtent(extent, element);
        if (hints) SampleElement(sample, element);
        return true;
    };
    const std::string sheetName = path == "-" ? kStandardInputSheet : wksxlsx::SheetNameFor(path);
    const Outcome result = WriteLibrarySheetAsXlsx(path, options.heapLimit, sheetName, *codePage,
                                                   target, seen, report.error, signs);
    if (result == Outcome::Stopped) report.error = "stopped";
    if (result != Outcome::Converted && result != Outcome::Empty) return result;
    if (result == Outcome::Empty) report.note = kEmptyWorksheetNote;
    // The file holds only the cells there are, whatever the grid they span.
    if (const auto refused = Judge(options, signs, &extent, false, report)) return *refused;
    if (hints) report.otherCodePage = HintCodePage(sample).value_or("");
    if (!spill.temporaryPath().empty()) {
        if (!CopyInto(target, out, report.error)) return Outcome::WriteFailed;
        if (!out.flush()) {
            report.error = out.error();
            return Outcome::WriteFailed;
        }
    }
    return Outcome::Converted;
}

// A reading in parts, judged and finished as a whole reading is below.
Outcome FinishParted(const Options& options, PartedReading& parted, OutputBuffer& out,
                     ConvertReport& report) {
    if (parted.outcome != Outcome::Converted && parted.outcome != Outcome::Empty) {
        report.error = parted.error;
        return parted.outcome;
    }
    if (parted.outcome == Outcome::Empty) report.note = kEmptyNote;
    const bool drawsGrid = options.format != Format::Jsonl;
    if (const auto refused =
            Judge(options, parted.signs, drawsGrid ? &parted.extent : nullptr, true, report)) {
        return *refused;
    }
    parted.finish();
    if (!out.flush()) throw WriteFailed{};
    if (parted.sampled) report.otherCodePage = HintCodePage(parted.sample).value_or("");
    return Outcome::Converted;
}

} // namespace

Outcome ConvertFile(const wkshost::ReaderModule* module, const Options& options,
                    const std::string& path, OutputBuffer& out, ConvertReport& report,
                    const PartPath& partPath) {
    try {
        if (options.format == Format::Xlsx) {
            // Options refuse the pair; the module gives no typed cells to write.
            if (module != nullptr) {
                report.error = "xlsx needs the built-in reader";
                return Outcome::Refused;
            }
            return ConvertToXlsx(options, path, out, partPath, report);
        }
        if (const unsigned parts = module == nullptr ? PartsFor(options, path) : 1; parts > 1) {
            if (std::optional<PartedReading> parted = ReadInParts(options, path, parts, out)) {
                return FinishParted(options, *parted, out, report);
            }
        }
        PageChoosingWriter writer(options, [&](const CodePage& codePage) {
            return MakeWriter(options, codePage, path, out);
        });
        // JSON Lines has a line per element, whatever the grid; the grid formats draw it.
        const bool drawsGrid = options.format != Format::Jsonl;
        GridExtent extent;
        const auto sink = [&](const Element& element) {
            if (StopRequest() != 0) throw StopRequested{};
            if (out.failed()) throw WriteFailed{};
            if (options.range) {
                Element kept = element;
                if (!WithinRange(*options.range, drawsGrid, kept)) return;
                if (drawsGrid) AddToExtent(extent, kept);
                writer.add(kept);
                return;
            }
            if (drawsGrid) AddToExtent(extent, element);
            writer.add(element);
        };
        ForeignSigns signs;
        if (module != nullptr) {
            const Outcome result = ReadSheet(*module, path, options.heapLimit, sink, report.error);
            if (result != Outcome::Converted) return result;
        } else {
            // CSV writes the texts at their places and nothing of the styles; with --values
            // a number's text only where its value has no form of its own, so those are the
            // only texts rendered.
            LibraryReading reading;
            if (options.format == Format::Csv) {
                reading.placesOnly = true;
                if (options.values) reading.numberTextNeeded = NeedsCsvText;
            }
            const Outcome result =
                ReadLibrarySheet(path, options.heapLimit, sink, report.error, signs, reading);
            if (result != Outcome::Converted && result != Outcome::Empty) return result;
            if (result == Outcome::Empty) report.note = kEmptyNote;
        }
        if (const auto refused =
                Judge(options, signs, drawsGrid ? &extent : nullptr, true, report)) {
            return *refused;
        }
        writer.finish();
        if (!out.flush()) throw WriteFailed{};
        report.otherCodePage = writer.otherPage().value_or("");
        return Outcome::Converted;
    } catch (const WriteFailed&) {
        report.error = out.error();
        return Outcome::WriteFailed;
    } catch (const StopRequested&) {
        report.error = "stopped";
        return Outcome::Stopped;
    } catch (const std::bad_alloc&) {
        report.error = "out of memory";
        return Outcome::OutOfMemory;
    }
}

} // namespace wkscat
