// The cells of a sheet in batches, for sheets too large to hold: each batch is read from the
// open sheet when it is asked for (the GIL released meanwhile), so only one batch of cells is
// ever held, whatever the sheet's size.
#pragma once

#include <sys/types.h>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "cells/cell_objects.h"
#include "cells/cell_store.h"
#include "cells/sheet_reading.h"
#include "codepage.h"
#include "source/input_bytes.h"
#include "source/locale_options.h"
#include "source/open_sheet.h"
#include "source/sheet_source.h"

namespace wkspy {

// Cells a batch holds: enough that a step into native code is worth its cost, few enough that
// a sheet of any size holds a few thousand cells at most.
constexpr size_t kCellsPerBatch = 1024;

class CellStream {
  public:
    // Opens the sheet, and throws as a whole reading would when it cannot. classes: the cell
    // classes (CellClasses), a tuple. No codePage: the one the texts look written in, from a
    // reading of its own first, which a stream cannot give (std::invalid_argument).
    CellStream(std::shared_ptr<SheetSource> source, const std::optional<std::string>& locale,
               std::optional<wkscat::CodePage> codePage, pybind11::handle classes);
    ~CellStream();
    CellStream(const CellStream&) = delete;
    CellStream& operator=(const CellStream&) = delete;

    // The next cells as Cell objects; an empty list at the end. A failed read raises once,
    // after the cells before it; the stream then ends.
    pybind11::list next();
    // Stops the reading and closes the sheet. Also done when the stream goes.
    void close();

    bool hasVersionRecord() const { return foreign_.hasVersionRecord; }
    // The cells met so far outside the extent the sheet record declares.
    uint64_t cellsOutsideExtent() const { return foreign_.cellsOutsideExtent; }
    const wks_sheet_info& extent() const { return extent_; }

  private:
    // The process that opened the stream: a forked child only lets go of it (wksreader's
    // iterator refuses a child its use), and a thread of the parent's may have been in the
    // middle of libwks's reading at the fork, so the child leaves that reading alone.
    const pid_t owner_;
    std::mutex mutex_; // one step at a time, whichever thread takes it
    wkscat::CodePage codePage_;
    std::unique_ptr<OpenSheet> sheet_;
    wks_sheet_info extent_{};
    ForeignSigns foreign_;
    CellStore batch_;
    // The objects of the styles met so far, kept from batch to batch with the store's styles;
    // made once the sheet is open, so that no Python object is let go without the GIL by
    // the unwinding that may end an open (python_thread.h).
    std::optional<CellObjects> objects_;
    std::exception_ptr failure_; // raised at the step after the cells before it
};

} // namespace wkspy
