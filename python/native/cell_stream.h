// The cells of a sheet in batches, for sheets too large to hold: a thread of its own drives
// the module (under the caller's locale, set on that thread alone) and waits whenever the
// batches it has made are not yet taken, so only a bounded number of cells is ever held.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pybind11/pybind11.h>

#include "codepage.h"
#include "module_loader.h"
#include "sheet_session.h"
#include "source_file.h"
#include "thread_locale.h"

namespace wkspy {

// Cells a batch holds, and batches made ahead of the reader: enough that the module seldom
// waits, few enough that a sheet of any size holds a few thousand cells at most.
constexpr size_t kCellsPerBatch = 1024;
constexpr size_t kBatchesAhead = 2;

class CellStream {
  public:
    // Starts reading, and returns once the sheet is open; throws as a whole reading would
    // when it is not (the module kept alive by the caller for the stream's life).
    CellStream(const wkscat::ReaderModule& module, SourceFile source,
               const std::optional<std::string>& locale, wkscat::CodePage codePage);
    ~CellStream();
    CellStream(const CellStream&) = delete;
    CellStream& operator=(const CellStream&) = delete;

    // The next cells as cell tuples; an empty list at the end. Throws when the reading failed.
    pybind11::list next();
    // Stops the reading; the cells not yet taken are dropped. Also done by the destructor.
    void close();

  private:
    struct Cancelled {};
    void run(SourceFile source);
    void deliver(const wkscat::Element& element);
    void flush(std::unique_lock<std::mutex>& lock);
    bool waitForBatch();

    const wkscat::ReaderModule& module_;
    ThreadLocale locale_;
    const wkscat::CodePage codePage_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<wkscat::KeptElement>> ready_;
    std::vector<wkscat::KeptElement> filling_; // the reading thread's own
    bool opened_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    wkscat::SessionResult result_ = wkscat::SessionResult::Converted;
    std::string error_;
    int errorNumber_ = 0;
    std::thread reader_;
};

} // namespace wkspy
