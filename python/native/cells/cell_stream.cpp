/*
 * Reads an open sheet in batches: next() refills batch_ from libwks without the GIL, then makes
 * Python objects of it with the GIL back. A read failure waits in failure_ until the cells before
 * it have been handed out. sheet_, batch_ and failure_ are shared by the threads that call next()
 * and close(), so both work under mutex_.
 */
#include "cells/cell_stream.h"

#include <cxxabi.h>
#include <unistd.h>

#include <new>
#include <stdexcept>

#include "cells/cell_objects.h"
#include "cells/code_page_sample.h"
#include "python_thread.h"
#include "source/read_errors.h"

namespace py = pybind11;

namespace wkspy {

CellStream::CellStream(std::shared_ptr<SheetSource> source,
                       const std::optional<std::string>& locale,
                       std::optional<wkscat::CodePage> codePage, py::handle classes)
    : owner_(getpid()),
      codePage_(codePage ? std::move(*codePage) : wkscat::CodePage::Windows1252()) {
    const LocaleOptions options(locale);
    // An iterator holds a bounded part of its input: a stream's bytes are not kept for a
    // second reading.
    if (!codePage && !source->rereadable()) {
        throw std::invalid_argument("codepage=\"auto\" reads the sheet twice, and a pipe or a "
                                    "FIFO gives its bytes once: name the code page, or use read()");
    }
    WithoutGil([&] {
        if (!codePage) {
            OpenSheet guessing(std::make_unique<InputBytes>(source), options.options());
            codePage_ = GuessedCodePage(guessing, false);
        }
        sheet_ = std::make_unique<OpenSheet>(std::make_unique<InputBytes>(std::move(source)),
                                             options.options());
    });
    objects_.emplace(batch_, codePage_, py::reinterpret_borrow<py::tuple>(classes));
    extent_ = sheet_->info();
    extent_.column_widths = nullptr;
    extent_.row_heights = nullptr;
    foreign_.hasVersionRecord = extent_.has_version_record != 0;
}

CellStream::~CellStream() {
    if (getpid() != owner_) static_cast<void>(sheet_.release());
}

py::list CellStream::next() {
    // Locked only once the GIL is let go: a thread waiting for mutex_ with the GIL would block the
    // holder, which needs the GIL back to finish. It stays locked to the end, as the objects below
    // are made from batch_.
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    WithoutGil([&] {
        lock.lock();
        batch_.clear();
        try {
            wks_cell cell;
            while (sheet_ != nullptr && !failure_ && batch_.size() < kCellsPerBatch &&
                   sheet_->next(cell)) {
                batch_.add(cell);
                foreign_.add(extent_, cell.column, cell.row);
            }
        } catch (abi::__forced_unwind&) {
            // A cancelled thread is ended by this unwinding, which must go on; the catch (...)
            // below would swallow it.
            throw;
        } catch (const std::bad_alloc&) {
            failure_ = std::make_exception_ptr(OutOfMemory("out of memory"));
        } catch (const std::length_error& e) {
            failure_ = std::make_exception_ptr(OutOfMemory(e.what()));
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
    // With a failure after 1500 cells, the calls give 1024 cells, then 476, then the exception,
    // then empty lists.
    if (batch_.size() == 0 && failure_) {
        const std::exception_ptr failure = failure_;
        failure_ = nullptr;
        sheet_.reset(); // raised once; the stream then ends
        std::rethrow_exception(failure);
    }
    py::list cells(batch_.size());
    for (size_t i = 0; i < batch_.size(); ++i) cells[i] = objects_->cell(i);
    return cells;
}

void CellStream::close() {
    WithoutGil([this] {
        const std::lock_guard<std::mutex> lock(mutex_);
        sheet_.reset();
        failure_ = nullptr;
    });
}

} // namespace wkspy
