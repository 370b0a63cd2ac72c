// A sheet's cells read on a thread of their own while the caller writes the ones before:
// the reading and the writing of a large sheet each take about as long, and one need not
// wait for the other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "wks.h"

namespace wkscat {

// Cells as wks_next_cell gave them, each text copied beside them: the texts the library
// hands out last only until its next cell.
struct CellBatch {
    std::vector<wks_cell> cells;
    std::vector<char> texts;
};

class ReadAhead {
  public:
    // Reads the rest of sheet on a thread of its own, handing each cell to note there as it
    // is read; the sheet is the thread's until the end of the reading or the destructor.
    ReadAhead(wks_sheet* sheet, std::function<void(const wks_cell&)> note);
    // Stops the reading at its next cell and waits for it.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next cells in file order, valid until the next call; null once every cell read has
    // been handed out, and then ended() says how the reading ended.
    const CellBatch* next();
    // WKS_END, WKS_CUT_STREAM or the failure wks_next_cell ended with; WKS_OUT_OF_MEMORY also
    // when no batch could be held.
    wks_status ended() const { return ended_; }

  private:
    void read();
    // A batch to fill, or null when the reading is to stop.
    std::unique_ptr<CellBatch> emptyBatch();

    wks_sheet* sheet_;
    std::function<void(const wks_cell&)> note_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<CellBatch>> full_;  // read, not yet handed out
    std::vector<std::unique_ptr<CellBatch>> free_; // handed back, to be filled again
    std::unique_ptr<CellBatch> handedOut_;
    size_t batches_ = 0; // made so far, at most kBatchesInFlight
    bool done_ = false;  // the reading has ended: full_ holds all there is
    bool stop_ = false;  // the caller wants no more
    wks_status ended_ = WKS_END;
    std::thread thread_;
};

} // namespace wkscat
