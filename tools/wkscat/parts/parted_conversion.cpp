/*
 * Chooses how many threads read a file, runs them and makes one result of what they made. JSON
 * Lines are written to out while the parts read; for CSV and the page, the calling thread waits
 * for the reading to end, makes room for a joined table and lets the parts fill it, and nothing
 * reaches out until finish is run. The threads are joined before Combine, which reads the parts
 * without their mutexes.
 */
#include "parts/parted_conversion.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "input/file_names.h"
#include "parts/line_shares.h"
#include "parts/part.h"
#include "parts/part_reading.h"
#include "parts/table_join.h"
#include "system/cores.h"
#include "writers/csv_grid.h"
#include "writers/html_page.h"
#include "writers/sheet_writer.h"

namespace wkscat {

namespace {

// The outcome of the parts together: the first part's failure of its own, else a stop.
void Combine(const Parts& parts, PartedReading& result) {
    bool allEmpty = true;
    const Part* stopped = nullptr;
    for (const auto& part : parts) {
        // A stop is only remembered, since one part's failure makes the others stop: if part 2
        // runs out of memory and parts 0 and 1 then report a stop, the result is still out of
        // memory.
        if (part->outcome == Outcome::Stopped) {
            if (stopped == nullptr) stopped = part.get();
            continue;
        }
        if (part->outcome != Outcome::Converted && part->outcome != Outcome::Empty) {
            result.outcome = part->outcome;
            result.error = part->error;
            return;
        }
        allEmpty = allEmpty && part->outcome == Outcome::Empty;
    }
    if (stopped != nullptr) {
        result.outcome = Outcome::Stopped;
        result.error = stopped->error;
        return;
    }
    result.outcome = allEmpty ? Outcome::Empty : Outcome::Converted;
    // Every part read the same settings; each counted the cells of its own blocks.
    result.signs = parts.front()->signs;
    // Cleared because the copy already holds part 0's count: parts with 3, 0 and 5 cells outside
    // give 8, where adding onto the copy would give 11.
    result.signs.cellsOutside = 0;
    std::vector<const BlockSample*> samples;
    for (const auto& part : parts) {
        result.signs.cellsOutside += part->signs.cellsOutside;
        result.extent.join(part->extent);
        for (const BlockSample& sample : part->samples) samples.push_back(&sample);
    }
    // Each part holds blocks from all over the sheet, such as 0 and 2 in one and 1 and 3 in the
    // other, so sorting restores the order a single reading would have sampled them in.
    std::sort(samples.begin(), samples.end(),
              [](const BlockSample* a, const BlockSample* b) { return a->block < b->block; });
    for (const BlockSample* sample : samples) result.sample.add(sample->sample.bytes());
}

bool LargeEnough(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), error);
    // On an error file_size returns the largest value there is, so the error is tested first; a
    // file whose size can't be had is read in one part.
    return !error && size >= kPartedReadingBytes;
}

} // namespace

unsigned PartsFor(const Options& options, const std::string& path) {
    // A guess needs the texts before the first output; a bound on the reader's memory would
    // be a bound on each part's; standard input can be read only once.
    if (options.format == Format::Xlsx || options.codePageChoice == CodePageChoice::Guessed ||
        options.heapLimit != 0 || path == "-") {
        return 1;
    }
    // A count asked for is taken as it is, with neither the upper bound nor the file's size
    // applied.
    if (options.readingParts != 0) return options.readingParts;
    // The cores are shared among the jobs: 16 cores and 4 jobs leave 4 for each, while 2 cores and
    // 4 jobs give 0, which the clamp raises to 1.
    const unsigned cores = UsableCores() / std::max(options.jobs, 1u);
    const unsigned count = std::clamp(cores, 1u, kMostReadingParts);
    return count > 1 && LargeEnough(path) ? count : 1;
}

std::optional<PartedReading> ReadInParts(const Options& options, const std::string& path,
                                         unsigned count, OutputBuffer& out) {
    Parts parts;
    for (uint32_t i = 0; i < count; ++i) {
        // Held by pointer because a Part, with its mutex, cannot be moved, and its thread keeps a
        // reference to it.
        parts.push_back(std::make_unique<Part>());
        parts.back()->index = i;
    }
    // Bytes written as they are (--encoding raw) are decoded by no page, so no hint is made.
    const bool sampling =
        options.codePageChoice == CodePageChoice::Default && options.encoding != Encoding::Raw;
    Reading reading{options, path, count, sampling, parts, {false}, {}};
    std::vector<std::thread> threads;
    try {
        for (const auto& part : parts)
            threads.emplace_back([&reading, &part] { ReadPart(reading, *part); });
    } catch (const std::system_error&) {
        // No thread to spare: the file is read whole, as nothing of it has been written.
        Abandon(reading);
        // Abandon wakes only parts waiting to hand on lines; laying out a null table releases
        // those waiting at the join, without which the joins below would never return.
        LayOut(reading, nullptr);
        for (std::thread& thread : threads) thread.join();
        return std::nullopt;
    }
    const bool csv = options.format == Format::Csv;
    const bool grid = options.format != Format::Jsonl;
    const bool written = grid || PutSharesTogether(reading, out);
    std::shared_ptr<CellTable> joined;
    bool roomless = false;
    if (grid) {
        // A part that failed or stopped leaves the conversion nothing to join.
        WaitUntilRead(reading);
        const bool read = std::all_of(parts.begin(), parts.end(), [](const auto& part) {
            return part->outcome == Outcome::Converted || part->outcome == Outcome::Empty;
        });
        // The exception must not leave while threads are running, as destroying a joinable thread
        // ends the process. It is noted instead, and the parts are released with a null table.
        try {
            if (read) joined = JoinedRoom(reading, !csv);
        } catch (const std::bad_alloc&) {
            roomless = true;
        }
        LayOut(reading, joined);
    }
    for (std::thread& thread : threads) thread.join();

    PartedReading result;
    result.sampled = sampling;
    // Tested before Combine, which would report the parts abandoned after the failed write as a
    // plain stop.
    if (!written) {
        result.outcome = Outcome::WriteFailed;
        result.error = out.error();
        return result;
    }
    Combine(parts, result);
    // The joined table is null here, so this outcome also keeps the finish steps below from using
    // it.
    if (roomless && (result.outcome == Outcome::Converted || result.outcome == Outcome::Empty)) {
        result.outcome = Outcome::OutOfMemory;
        result.error = "out of memory";
    }
    const bool read = result.outcome == Outcome::Converted || result.outcome == Outcome::Empty;
    if (options.format == Format::Html && read) {
        auto leading = std::make_shared<std::vector<Element>>(std::move(parts.front()->leading));
        const GridOrigin origin =
            options.range ? GridOrigin{options.range->firstRow, options.range->firstColumn}
                          : GridOrigin{};
        // The table and the leading elements are owned by the function, as parts is gone when it
        // runs; options, path and out are references and must outlive it. The table is moved out,
        // so it can run only once.
        result.finish = [joined, leading, origin, &options, &path, &out] {
            const std::unique_ptr<SheetWriter> writer =
                MakeHtmlWriterOver(std::move(*joined), out, path, options.codePage, origin);
            for (const Element& element : *leading) writer->add(element);
            writer->finish();
        };
    } else if (csv && read) {
        const CsvSettings settings{options.encoding,  options.keepPadding,
                                   options.delimiter, options.bom,
                                   options.values,    {options.lineFeedOnly, options.quoteAll}};
        result.finish = [joined, settings, &options, &out] {
            joined->seal();
            WriteCsvGrid(*joined, out, settings, options.codePage);
        };
    } else {
        result.finish = [] {};
    }
    return result;
}

} // namespace wkscat
