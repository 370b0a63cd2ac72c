/*
 * Joins the tables read on the parts' threads into one, in two phases kept in step by a shared
 * mutex and condition variable. Each part's thread counts itself as read and sleeps; the calling
 * thread wakes at the full count, works out where each block goes, then publishes the table. The
 * parts then copy at the same time, each into its own ranges. LayOut has to be called even with
 * nothing to join, or the parts sleep for ever.
 */
#include "parts/table_join.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace wkscat {

namespace {

// The joined table's number for every part's style: the styles the parts share once. A
// number tells the joined table's styles apart, whatever their order.
void NumberStyles(const Parts& parts, CellTable& joined) {
    for (const auto& part : parts) {
        part->styleNumbers.resize(part->table.styleCount());
        for (uint32_t number = 0; number < part->table.styleCount(); ++number) {
            part->styleNumbers[number] = joined.numberStyle(part->table, number);
        }
    }
}

} // namespace

void JoinOwnCells(Reading& reading, Part& part) {
    JoinStage& stage = reading.join;
    std::unique_lock<std::mutex> lock(stage.mutex);
    ++stage.read;
    stage.changed.notify_all();
    stage.changed.wait(lock, [&] { return stage.laidOut; });
    const std::shared_ptr<CellTable> joined = stage.joined;
    // The copies below run without the lock: JoinedRoom gave each block a range of its own, so the
    // parts can write side by side.
    lock.unlock();
    if (joined != nullptr) {
        joined->copyTexts(part.table, part.textBase);
        const auto& starts = part.blockStarts;
        for (size_t i = 0; i < starts.size(); ++i) {
            // A block ends where the part's next one starts, the last at the table's end: starts 0
            // and 40 in 100 cells give 0 to 40 and 40 to 100.
            const size_t last = i + 1 < starts.size() ? starts[i + 1].second : part.table.size();
            joined->copyCells(part.table, part.textBase, starts[i].second, last, part.places[i],
                              part.styleNumbers);
        }
    }
    part.table = CellTable(false);
}

void WaitUntilRead(Reading& reading) {
    std::unique_lock<std::mutex> lock(reading.join.mutex);
    reading.join.changed.wait(lock, [&] { return reading.join.read == reading.count; });
}

void LayOut(Reading& reading, std::shared_ptr<CellTable> joined) {
    const std::lock_guard<std::mutex> lock(reading.join.mutex);
    reading.join.joined = std::move(joined);
    reading.join.laidOut = true;
    reading.join.changed.notify_all();
}

std::shared_ptr<CellTable> JoinedRoom(Reading& reading, bool keepCells) {
    // One of a part's blocks: how many cells it has, and its place to be.
    struct Run {
        uint64_t block;
        Part* part;
        size_t index; // among the part's blocks
        size_t cells;
    };
    std::vector<Run> runs;
    size_t texts = 0;
    uint32_t rows = 0, columns = 0;
    for (const auto& part : reading.parts) {
        const auto& starts = part->blockStarts;
        for (size_t i = 0; i < starts.size(); ++i) {
            const size_t last = i + 1 < starts.size() ? starts[i + 1].second : part->table.size();
            runs.push_back({starts[i].first, part.get(), i, last - starts[i].second});
        }
        part->places.assign(starts.size(), 0);
        // Texts are laid part after part, not in block order, so one base serves all of a part's
        // texts.
        part->textBase = texts;
        texts += part->table.textBytes();
        rows = std::max(rows, part->table.rows());
        columns = std::max(columns, part->table.columns());
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.block < b.block; });
    size_t cells = 0;
    for (const Run& run : runs) {
        // A block's place is the sum of the cells before it: blocks of 5, 3 and 4 cells go to 0, 5
        // and 8.
        run.part->places[run.index] = cells;
        cells += run.cells;
    }
    auto joined =
        std::make_shared<CellTable>(CellTable::WithRoom(cells, texts, rows, columns, keepCells));
    if (keepCells) NumberStyles(reading.parts, *joined);
    return joined;
}

} // namespace wkscat
