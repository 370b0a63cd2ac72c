#include "parted_conversion.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "input/file_names.h"
#include "reading/library_session.h"
#include "reading/range_filter.h"
#include "system/cores.h"
#include "system/stop_signal.h"
#include "writers/cell_table.h"
#include "writers/csv_grid.h"
#include "writers/html_page.h"
#include "writers/page_choosing_writer.h"
#include "writers/sheet_writer.h"

namespace wkscat {

namespace {

// A part's JSON Lines shares waiting for the thread that puts them together: enough that
// a part seldom waits for it, few enough that the output never waits in memory whole (a
// block's lines are some hundreds of kilobytes).
constexpr size_t kSharesAhead = 2;
// No block yet: the first element starts one.
constexpr uint64_t kNoBlock = UINT64_MAX;

// Thrown out of a part's sink to end its reading: a stop request, or another part's failure
// or the output's, which ends the conversion anyway.
struct Abandoned {};

// The lines of one block of cells, made by its part.
struct Share {
    uint64_t block;
    std::string bytes;
};

// A sample of the texts of one block, for the hint put together in block order.
struct BlockSample {
    uint64_t block;
    TextSample sample;
};

// One part's reading and what it made.
struct Part {
    uint32_t index = 0;
    Outcome outcome = Outcome::Converted;
    std::string error;
    ForeignSigns signs;
    GridExtent extent;
    std::vector<BlockSample> samples;
    size_t sampledBytes = 0;

    // CSV and the page: the part's cells, and where each of its blocks starts among them;
    // the page's elements ahead of the cells, which part 0 alone reads.
    CellTable table{false};
    std::vector<std::pair<uint64_t, size_t>> blockStarts;
    std::vector<Element> leading;

    // JSON Lines: the shares made and not yet taken, in block order; every block below
    // passed is made; done once the reading has ended.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Share> shares;
    // Shares taken and written, given back emptied with their room: a block's lines in
    // fresh memory each would have the system clear its pages for every block.
    std::vector<std::string> spare;
    uint64_t passed = 0;
    bool done = false;
};

using Parts = std::vector<std::unique_ptr<Part>>;

// What every part reads with and the parts share.
struct Reading {
    const Options& options;
    const std::string& path;
    uint32_t count;
    bool sampling;
    Parts& parts;
    std::atomic<bool> abandoned{false};
};

void Abandon(Reading& reading) {
    reading.abandoned.store(true);
    for (const auto& part : reading.parts) {
        const std::lock_guard<std::mutex> lock(part->mutex);
        part->changed.notify_all();
    }
}

// The element's text into the sample of its block, while the part's samples are short of
// what a hint reads: the blocks before any one that the hint reads are fewer than its bytes.
void Sample(Part& part, const Element& element) {
    if (part.sampledBytes >= TextSample::kSampleBytes) return;
    if (part.samples.empty() || part.samples.back().block != element.block)
        part.samples.push_back({element.block, TextSample()});
    TextSample& sample = part.samples.back().sample;
    const size_t before = sample.bytes().size();
    SampleElement(sample, element);
    part.sampledBytes += sample.bytes().size() - before;
}

// Hands the lines of the part's block on, and waits while the part is too far ahead.
void HandOnShare(Reading& reading, Part& part, OutputBuffer& lines, std::string& made,
                 uint64_t block, uint64_t next) {
    lines.flush();
    std::unique_lock<std::mutex> lock(part.mutex);
    if (!made.empty()) {
        part.shares.push_back({block, std::move(made)});
        made = std::string();
        if (!part.spare.empty()) {
            made = std::move(part.spare.back());
            part.spare.pop_back();
        }
    }
    part.passed = next;
    part.changed.notify_all();
    part.changed.wait(
        lock, [&] { return part.shares.size() < kSharesAhead || reading.abandoned.load(); });
}

void ReadPart(Reading& reading, Part& part) {
    const Options& options = reading.options;
    const bool csv = options.format == Format::Csv;
    const bool html = options.format == Format::Html;
    const bool grid = csv || html;
    if (html) part.table = CellTable(true);
    LibraryReading how;
    how.partCount = reading.count;
    how.partIndex = part.index;
    how.partBlock = options.readingBlock != 0 ? options.readingBlock : kPartBlockRecords;
    if (csv) {
        how.placesOnly = true;
        if (options.values) how.numberTextNeeded = NeedsCsvText;
    }
    std::string made;
    // JSON Lines alone writes on the part's thread.
    std::optional<OutputBuffer> lines;
    std::unique_ptr<SheetWriter> jsonl;
    if (!grid) {
        lines.emplace([&made](std::string_view bytes, std::string&) {
            made.append(bytes);
            return true;
        });
        jsonl = MakeJsonlWriter(*lines, options.codePage);
    }
    uint64_t block = kNoBlock;
    const auto sink = [&](const Element& element) {
        if (reading.abandoned.load(std::memory_order_relaxed)) throw Abandoned{};
        if (StopRequest() != 0) throw Abandoned{};
        if (element.block != block) {
            if (grid) {
                part.blockStarts.emplace_back(element.block, part.table.size());
            } else {
                HandOnShare(reading, part, *lines, made, block, element.block);
            }
            block = element.block;
        }
        Element kept;
        const Element* taken = &element;
        if (options.range) {
            kept = element;
            if (!WithinRange(*options.range, grid, kept)) return;
            taken = &kept;
        }
        if (grid) AddToExtent(part.extent, *taken);
        if (reading.sampling) Sample(part, *taken);
        if (csv) {
            AddCsvCell(part.table, *taken, options.values);
        } else if (!html) {
            jsonl->add(*taken);
        } else if (taken->raw.kind == WKS_ELEMENT_CELL) {
            AddHtmlCell(part.table, *taken);
        } else {
            // The sheet's description, widths and heights hold no text to point to.
            Element copy;
            copy.raw = taken->raw;
            part.leading.push_back(copy);
        }
    };
    try {
        part.outcome = ReadLibrarySheet(reading.path, 0, sink, part.error, part.signs, how);
        if (!grid) lines->flush();
    } catch (const Abandoned&) {
        part.outcome = Outcome::Stopped;
        part.error = "stopped";
    } catch (const std::bad_alloc&) {
        part.outcome = Outcome::OutOfMemory;
        part.error = "out of memory";
    }
    const bool failed = part.outcome != Outcome::Converted && part.outcome != Outcome::Empty;
    {
        const std::lock_guard<std::mutex> lock(part.mutex);
        if (!failed && !made.empty()) part.shares.push_back({block, std::move(made)});
        part.passed = kNoBlock;
        part.done = true;
        part.changed.notify_all();
    }
    // The conversion fails with it: the others need not read on.
    if (failed) Abandon(reading);
}

// Takes the parts' shares in block order into out until every part is done; false when out
// failed.
bool PutSharesTogether(Reading& reading, OutputBuffer& out) {
    const uint32_t count = reading.count;
    uint32_t finished = 0;
    std::vector<bool> over(count, false);
    for (uint64_t block = 0; finished < count; ++block) {
        Part& part = *reading.parts[block % count];
        if (over[block % count]) continue;
        std::string share;
        {
            std::unique_lock<std::mutex> lock(part.mutex);
            part.changed.wait(lock, [&] { return part.passed > block || part.done; });
            if (!part.shares.empty() && part.shares.front().block == block) {
                share = std::move(part.shares.front().bytes);
                part.shares.pop_front();
                part.changed.notify_all();
            }
            if (part.done && part.shares.empty()) {
                over[block % count] = true;
                ++finished;
            }
        }
        if (!share.empty()) {
            out.appendWhole(share);
            if (out.failed()) {
                Abandon(reading);
                return false;
            }
            share.clear();
            const std::lock_guard<std::mutex> lock(part.mutex);
            part.spare.push_back(std::move(share));
        }
    }
    return true;
}

// The parts' CSV tables as one, block by block.
std::shared_ptr<CellTable> JoinedTable(Parts& parts, bool keepCells) {
    struct Run {
        uint64_t block;
        CellTable::Span span;
    };
    std::vector<Run> runs;
    for (const auto& part : parts) {
        const auto& starts = part->blockStarts;
        for (size_t i = 0; i < starts.size(); ++i) {
            const size_t last = i + 1 < starts.size() ? starts[i + 1].second : part->table.size();
            runs.push_back({starts[i].first, {&part->table, starts[i].second, last}});
        }
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.block < b.block; });
    std::vector<CellTable::Span> spans;
    spans.reserve(runs.size());
    for (const Run& run : runs) spans.push_back(run.span);
    auto joined = std::make_shared<CellTable>(CellTable::Joined(spans, keepCells));
    for (const auto& part : parts) part->table = CellTable(false);
    return joined;
}

// The outcome of the parts together: the first part's failure of its own, else a stop.
void Combine(const Parts& parts, PartedReading& result) {
    bool allEmpty = true;
    const Part* stopped = nullptr;
    for (const auto& part : parts) {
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
    result.signs.cellsOutside = 0;
    std::vector<const BlockSample*> samples;
    for (const auto& part : parts) {
        result.signs.cellsOutside += part->signs.cellsOutside;
        result.extent.join(part->extent);
        for (const BlockSample& sample : part->samples) samples.push_back(&sample);
    }
    std::sort(samples.begin(), samples.end(),
              [](const BlockSample* a, const BlockSample* b) { return a->block < b->block; });
    for (const BlockSample* sample : samples) result.sample.add(sample->sample.bytes());
}

bool LargeEnough(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), error);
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
    if (options.readingParts != 0) return options.readingParts;
    const unsigned cores = UsableCores() / std::max(options.jobs, 1u);
    const unsigned count = std::clamp(cores, 1u, kMostReadingParts);
    return count > 1 && LargeEnough(path) ? count : 1;
}

std::optional<PartedReading> ReadInParts(const Options& options, const std::string& path,
                                         unsigned count, OutputBuffer& out) {
    Parts parts;
    for (uint32_t i = 0; i < count; ++i) {
        parts.push_back(std::make_unique<Part>());
        parts.back()->index = i;
    }
    // Bytes written as they are (--encoding raw) are decoded by no page, so no hint is made.
    const bool sampling =
        options.codePageChoice == CodePageChoice::Default && options.encoding != Encoding::Raw;
    Reading reading{options, path, count, sampling, parts};
    std::vector<std::thread> threads;
    try {
        for (const auto& part : parts)
            threads.emplace_back([&reading, &part] { ReadPart(reading, *part); });
    } catch (const std::system_error&) {
        // No thread to spare: the file is read whole, as nothing of it has been written.
        Abandon(reading);
        for (std::thread& thread : threads) thread.join();
        return std::nullopt;
    }
    const bool written = options.format != Format::Jsonl || PutSharesTogether(reading, out);
    for (std::thread& thread : threads) thread.join();

    PartedReading result;
    result.sampled = sampling;
    if (!written) {
        result.outcome = Outcome::WriteFailed;
        result.error = out.error();
        return result;
    }
    Combine(parts, result);
    const bool read = result.outcome == Outcome::Converted || result.outcome == Outcome::Empty;
    if (options.format == Format::Html && read) {
        std::shared_ptr<CellTable> table = JoinedTable(parts, true);
        auto leading = std::make_shared<std::vector<Element>>(std::move(parts.front()->leading));
        const GridOrigin origin =
            options.range ? GridOrigin{options.range->firstRow, options.range->firstColumn}
                          : GridOrigin{};
        result.finish = [table, leading, origin, &options, &path, &out] {
            const std::unique_ptr<SheetWriter> writer =
                MakeHtmlWriterOver(std::move(*table), out, path, options.codePage, origin);
            for (const Element& element : *leading) writer->add(element);
            writer->finish();
        };
    } else if (options.format == Format::Csv && read) {
        std::shared_ptr<CellTable> table = JoinedTable(parts, false);
        const CsvSettings settings{options.encoding,  options.keepPadding,
                                   options.delimiter, options.bom,
                                   options.values,    {options.lineFeedOnly, options.quoteAll}};
        result.finish = [table, settings, &options, &out] {
            table->seal();
            WriteCsvGrid(*table, out, settings, options.codePage);
        };
    } else {
        result.finish = [] {};
    }
    return result;
}

} // namespace wkscat
