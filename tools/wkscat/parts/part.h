// One part of a reading in parts: what its thread reads with, what it makes, and what the
// parts and the calling thread share while they run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "code_page_guess.h"
#include "options.h"
#include "outcome.h"
#include "reading/foreign_sheet.h"
#include "reading/sheet_session.h"
#include "writers/cell_table.h"
#include "writers/grid_extent.h"

namespace wkscat {

// The cell records of a block: a JSON Lines block's lines, some hundreds of bytes a cell,
// wait in memory until their turn, so they are kept to a few hundred kilobytes.
constexpr uint32_t kPartBlockRecords = 1024;

// A part's JSON Lines shares waiting for the thread that puts them together: enough that
// a part seldom waits for it, few enough that the output never waits in memory whole (a
// block's lines are some hundreds of kilobytes).
inline constexpr size_t kSharesAhead = 2;
// No block yet: the first element starts one.
inline constexpr uint64_t kNoBlock = UINT64_MAX;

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
    // Where its texts and each of its blocks' cells go in the joined table, and the page's
    // number there for each of its styles.
    size_t textBase = 0;
    std::vector<size_t> places;
    std::vector<uint32_t> styleNumbers;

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

// The tables of CSV and the page joined on the parts' threads: once every part has read, the
// calling thread lays the joined table out, and each part copies its own texts and cells into their
// places and lets its table go, all at once.
struct JoinStage {
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t read = 0;    // the parts done reading
    bool laidOut = false; // joined is made, or there is to be no join (null)
    std::shared_ptr<CellTable> joined;
};

// What every part reads with and the parts share.
struct Reading {
    const Options& options;
    const std::string& path;
    uint32_t count;
    bool sampling;
    Parts& parts;
    std::atomic<bool> abandoned{false};
    JoinStage join;
};

// Ends every part's reading at its next element and wakes every part that waits: a stop, a
// part's failure or the output's ends the conversion.
void Abandon(Reading& reading);

} // namespace wkscat
