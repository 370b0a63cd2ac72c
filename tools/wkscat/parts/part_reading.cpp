/*
 * Runs one part's thread: a sink given to the sheet reader takes each element into JSON Lines text
 * or into the part's table, and notes where blocks begin. A change of block hands the finished
 * lines on, which may make the thread wait. Once the reading ends, a failure is spread to the
 * other parts, a table goes into the join, and done is set last.
 */
#include "parts/part_reading.h"

#include <new>
#include <optional>

#include "parts/line_shares.h"
#include "parts/table_join.h"
#include "reading/library_session.h"
#include "reading/range_filter.h"
#include "system/stop_signal.h"
#include "writers/csv_grid.h"
#include "writers/html_page.h"
#include "writers/page_choosing_writer.h"
#include "writers/sheet_writer.h"

namespace wkscat {

namespace {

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

} // namespace

void Abandon(Reading& reading) {
    // The flag is set before the mutexes are taken: a part that saw it unset holds its mutex until
    // it sleeps in wait, so the notice that follows under the same mutex cannot slip in between
    // and be missed.
    reading.abandoned.store(true);
    for (const auto& part : reading.parts) {
        const std::lock_guard<std::mutex> lock(part->mutex);
        part->changed.notify_all();
    }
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
        // Looked at before the range filter, so a block whose cells all fall outside the range
        // still raises passed, or still gets its start in blockStarts, with an empty run of cells.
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
        // An exception leaving the thread's function would end the process, so running out of
        // memory while reading becomes an outcome like the reader's own.
        part.outcome = Outcome::OutOfMemory;
        part.error = "out of memory";
    }
    const bool failed = part.outcome != Outcome::Converted && part.outcome != Outcome::Empty;
    // Comes before the join, so that the other parts stop early instead of reading to their end
    // first. A failed part joins too, as the calling thread waits for the parts to have read
    // before it looks at their outcomes.
    if (failed) Abandon(reading);
    if (grid) JoinOwnCells(reading, part);
    {
        const std::lock_guard<std::mutex> lock(part.mutex);
        // No later block comes to hand the last one on, so it is queued here, without waiting for
        // room. The half-made lines of a failed part are dropped.
        if (!failed && !made.empty()) part.shares.push_back({block, std::move(made)});
        part.passed = kNoBlock;
        part.done = true;
        part.changed.notify_all();
    }
}

} // namespace wkscat
