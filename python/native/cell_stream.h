// The cells of a sheet in batches, for sheets too large to hold: each batch is read from the
// open sheet when it is asked for (the GIL released meanwhile), so only one batch of cells is
// ever held, whatever the sheet's size.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "cell_objects.h"
#include "cell_store.h"
#include "codepage.h"
#include "input_bytes.h"
#include "locale_options.h"
#include "open_sheet.h"
#include "sheet_reading.h"
#include "sheet_source.h"

namespace wkspy {

// Cells a batch holds: enough that a step into native code is worth its cost, few enough that
// a sheet of any size holds a few thousand cells at most.
constexpr size_t kCellsPerBatch = 1024;

class CellStream {
  public:
    // Opens the sheet, and throws as a whole reading would when it cannot.
    CellStream(std::shared_ptr<SheetSource> source, const std::optional<std::string>& locale,
               wkscat::CodePage codePage);
    CellStream(const CellStream&) = delete;
    CellStream& operator=(const CellStream&) = delete;

    // The next cells as Cell objects (CellClasses' classes); an empty list at the end. A
    // failed read raises once, after the cells before it; the stream then ends.
    pybind11::list next(const pybind11::tuple& classes);
    // Stops the reading and closes the sheet. Also done when the stream goes.
    void close();

    bool hasVersionRecord() const { return foreign_.hasVersionRecord; }
    // The cells met so far outside the extent the sheet record declares.
    uint64_t cellsOutsideExtent() const { return foreign_.cellsOutsideExtent; }
    const wks_sheet_info& extent() const { return extent_; }

  private:
    std::mutex mutex_; // one step at a time, whichever thread takes it
    wkscat::CodePage codePage_;
    std::unique_ptr<OpenSheet> sheet_;
    wks_sheet_info extent_{};
    ForeignSigns foreign_;
    CellStore batch_;
    // The objects of the styles met so far, kept from batch to batch with the store's styles.
    std::optional<CellObjects> objects_;
    std::exception_ptr failure_; // raised at the step after the cells before it
};

} // namespace wkspy
