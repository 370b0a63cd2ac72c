/*
 * Streams a sheet's cells to Python from a reader thread, which fills batches that next() takes
 * from a bounded queue. The mutex guards the queue, the flags and the result; the batch being
 * filled belongs to the reader alone until it is queued. One condition variable serves both
 * directions: the reader waits for room, the consumer for a batch or the end.
 */
#include "cell_stream.h"

#include <new>

#include "element_objects.h"
#include "read_errors.h"
#include "sheet_reading.h"

namespace py = pybind11;

namespace wkspy {

CellStream::CellStream(const wkscat::ReaderModule& module, SourceFile source,
                       const std::optional<std::string>& locale, wkscat::CodePage codePage)
    : module_(module), locale_(locale), codePage_(std::move(codePage)) {
    reader_ = std::thread([this, s = std::move(source)]() mutable { run(std::move(s)); });
    bool failed;
    {
        // Declared before the lock so that it is destroyed after it: the mutex is let go before
        // the GIL is awaited.
        py::gil_scoped_release released;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return opened_ || finished_; });
        failed = finished_ && result_ != wkscat::SessionResult::Converted;
    }
    if (failed) {
        // A throwing constructor runs no destructor, and destroying a joinable thread would
        // terminate the process.
        reader_.join();
        ThrowUnlessConverted(result_, error_, errorNumber_);
    }
}

CellStream::~CellStream() { close(); }

void CellStream::close() {
    // After the first close the thread is no longer joinable, so a repeated call does nothing.
    if (!reader_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        ready_.clear();
    }
    changed_.notify_all();
    py::gil_scoped_release released;
    reader_.join();
}

void CellStream::run(SourceFile source) {
    const UseLocale use(locale_);
    wkscat::FileStream file;
    file.adopt(source.take());
    std::string error;
    wkscat::SessionResult result;
    try {
        result = wkscat::ReadSheet(
            module_, file, kNoHeapLimit, [this](const wkscat::Element& e) { deliver(e); }, error);
    } catch (const Cancelled&) {
        // Cancelling counts as success, so closing early leaves no error to raise.
        result = wkscat::SessionResult::Converted;
    } catch (const std::bad_alloc&) {
        result = wkscat::SessionResult::OutOfMemory;
        error = "out of memory";
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The last, partly filled batch skips the wait for room, so the queue may briefly exceed
    // kBatchesAhead by one.
    if (result == wkscat::SessionResult::Converted && !filling_.empty() && !cancelled_) {
        ready_.push_back(std::move(filling_));
    }
    filling_.clear();
    result_ = result;
    error_ = error;
    errorNumber_ = file.readErrorNumber();
    finished_ = true;
    lock.unlock();
    changed_.notify_all();
}

void CellStream::deliver(const wkscat::Element& element) {
    if (!opened_) {
        // The sheet description comes first, once the sheet is open.
        std::lock_guard<std::mutex> lock(mutex_);
        opened_ = true;
        changed_.notify_all();
    }
    if (element.raw.kind != WKS_ELEMENT_CELL) return;
    filling_.emplace_back(element);
    if (filling_.size() < kCellsPerBatch) return;
    std::unique_lock<std::mutex> lock(mutex_);
    flush(lock);
}

void CellStream::flush(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return cancelled_ || ready_.size() < kBatchesAhead; });
    // Thrown from the sink, between two elements: the session ends the sheet as it unwinds.
    if (cancelled_) throw Cancelled{};
    ready_.push_back(std::move(filling_));
    // A moved-from vector's contents are unspecified; clearing makes it empty again.
    filling_.clear();
    filling_.reserve(kCellsPerBatch);
    changed_.notify_all();
}

py::list CellStream::next() {
    std::vector<wkscat::KeptElement> batch;
    bool failed = false;
    {
        py::gil_scoped_release released;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return cancelled_ || !ready_.empty() || finished_; });
        // Queued batches go out before a failure is reported, so cells read ahead of it still
        // arrive.
        if (!ready_.empty()) {
            batch = std::move(ready_.front());
            ready_.pop_front();
            changed_.notify_all();
        } else {
            failed = finished_ && result_ != wkscat::SessionResult::Converted;
        }
    }
    if (failed) {
        const wkscat::SessionResult result = result_;
        result_ = wkscat::SessionResult::Converted; // raised once; the stream then ends
        ThrowUnlessConverted(result, error_, errorNumber_);
    }
    py::list cells;
    for (const wkscat::KeptElement& element : batch)
        cells.append(CellTuple(element.view(), codePage_));
    // No empty batch is ever queued, so an empty list means the stream has ended or was closed.
    return cells;
}

} // namespace wkspy
