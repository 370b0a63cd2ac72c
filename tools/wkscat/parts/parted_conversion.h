// One large file read on several threads: the sheet read in parts (wks.h), each part on a
// thread of its own making its share of the output, the shares put together in file order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "code_page_guess.h"
#include "options.h"
#include "outcome.h"
#include "reading/foreign_sheet.h"
#include "writers/grid_extent.h"
#include "writers/output_buffer.h"

namespace wkscat {

// A file smaller than this is read whole: its reading takes a few milliseconds, and the
// parts' threads and their own readings of the settings would cost more than they save.
constexpr uint64_t kPartedReadingBytes = uint64_t{1} << 20;
// The most parts a file is read in: the output is put together on one thread, which keeps
// up with about eight parts on the machine docs/performance.md was measured on.
constexpr unsigned kMostReadingParts = 8;

// How many parts the file at path is read in for this conversion: 1 (read whole) unless parts
// serve it (CSV, JSON Lines and the page through the reader linked in, from a file of at least
// kPartedReadingBytes, the code page named or taken unasked, the reader's memory unbounded)
// and the machine has the cores (a batch's files take their share of them first); or as
// options.readingParts says.
unsigned PartsFor(const Options& options, const std::string& path);

// What a reading in parts leaves for the conversion to judge and finish, as a whole reading
// would leave it.
struct PartedReading {
    // Converted or Empty, or why not (error says what went wrong): Unreadable, OutOfMemory,
    // Stopped, WriteFailed.
    Outcome outcome = Outcome::Converted;
    std::string error;
    ForeignSigns signs;
    GridExtent extent;    // of the cells --range leaves
    TextSample sample;    // the texts a hint is made from, when a hint is to be made
    bool sampled = false; // whether it is
    // Writes what is left of the output (CSV's grid) into the output given.
    std::function<void()> finish;
};

// Reads the file at path in parts (at least 2) for a conversion PartsFor gave them: the
// output goes to out as it is made, byte for byte what the whole reading's writer makes.
// Nothing when there are no threads to read on: the caller reads the file whole, as nothing
// has been written.
std::optional<PartedReading> ReadInParts(const Options& options, const std::string& path,
                                         unsigned parts, OutputBuffer& out);

} // namespace wkscat
