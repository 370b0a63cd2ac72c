#include "reading/read_ahead.h"

#include <cstring>
#include <new>
#include <utility>

namespace wkscat {

namespace {

// Cells a batch holds: the hand-over costs a lock and a wake-up, nothing beside the
// reading of this many cells.
constexpr size_t kBatchCells = 2048;
// The texts' first room in a batch: those of a batch of numbers fit.
constexpr size_t kBatchTextBytes = size_t{64} << 10;
// Batches read ahead of the writing, and so the most memory the reading holds beyond the
// writer's: a few hundred kilobytes, whatever the sheet.
constexpr size_t kBatchesInFlight = 4;

} // namespace

ReadAhead::ReadAhead(wks_sheet* sheet, std::function<void(const wks_cell&)> note)
    : sheet_(sheet), note_(std::move(note)) {
    thread_ = std::thread([this] { read(); });
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::unique_ptr<CellBatch> ReadAhead::emptyBatch() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return stop_ || !free_.empty() || batches_ < kBatchesInFlight; });
    if (stop_) return nullptr;
    if (!free_.empty()) {
        std::unique_ptr<CellBatch> batch = std::move(free_.back());
        free_.pop_back();
        return batch;
    }
    ++batches_;
    hold.unlock();
    auto batch = std::make_unique<CellBatch>();
    batch->cells.reserve(kBatchCells);
    // Never empty, so that an empty text still points somewhere, as the library's do.
    batch->texts.reserve(kBatchTextBytes);
    return batch;
}

void ReadAhead::read() {
    wks_status status = WKS_OK;
    try {
        std::vector<uint32_t> textStarts;
        textStarts.reserve(kBatchCells);
        while (status == WKS_OK) {
            std::unique_ptr<CellBatch> batch = emptyBatch();
            if (batch == nullptr) return;
            batch->cells.clear();
            batch->texts.clear();
            textStarts.clear();
            wks_cell cell;
            while (batch->cells.size() < kBatchCells &&
                   (status = wks_next_cell(sheet_, &cell)) == WKS_OK) {
                note_(cell);
                textStarts.push_back(static_cast<uint32_t>(batch->texts.size()));
                if (cell.text != nullptr) {
                    // With its terminator, as the library gives it.
                    batch->texts.insert(batch->texts.end(), cell.text,
                                        cell.text + cell.text_length + 1);
                }
                batch->cells.push_back(cell);
            }
            // The pool has stopped moving: the copies' texts can point into it now.
            for (size_t i = 0; i < batch->cells.size(); ++i) {
                wks_cell& kept = batch->cells[i];
                if (kept.text != nullptr) kept.text = batch->texts.data() + textStarts[i];
            }
            const std::lock_guard<std::mutex> hold(lock_);
            full_.push_back(std::move(batch));
            if (status != WKS_OK) {
                ended_ = status;
                done_ = true;
            }
            changed_.notify_all();
        }
    } catch (const std::bad_alloc&) {
        const std::lock_guard<std::mutex> hold(lock_);
        ended_ = WKS_OUT_OF_MEMORY;
        done_ = true;
        changed_.notify_all();
    }
}

const CellBatch* ReadAhead::next() {
    std::unique_lock<std::mutex> hold(lock_);
    if (handedOut_ != nullptr) {
        free_.push_back(std::move(handedOut_));
        changed_.notify_all();
    }
    changed_.wait(hold, [this] { return done_ || !full_.empty(); });
    if (full_.empty()) return nullptr;
    handedOut_ = std::move(full_.front());
    full_.pop_front();
    return handedOut_.get();
}

} // namespace wkscat
