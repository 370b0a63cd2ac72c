/*
 * Opens a sheet at once and reads its cells later, either into a held WholeSheet or straight into
 * a frame's slots. Both ways take their OpenSheet from reading(), which gives out the
 * constructor's one first and then new ones. mutex_ guards opened_, whole_ and source_; once
 * whole_ is set, source_ is null and no reading starts again.
 */
#include "lazy_sheet.h"

#include <new>
#include <stdexcept>

#include "read_errors.h"

namespace py = pybind11;

namespace wkspy {

LazySheet::LazySheet(std::shared_ptr<SheetSource> source, const std::optional<std::string>& locale,
                     wkscat::CodePage codePage)
    : source_(std::move(source)), options_(locale), codePage_(std::move(codePage)) {
    const py::gil_scoped_release released;
    opened_ =
        std::make_unique<OpenSheet>(std::make_unique<InputBytes>(source_), options_.options());
    const wks_sheet_info& info = opened_->info();
    info_ = info;
    // The lengths are copied and the pointers in info_ cleared, since opened_ is later given away
    // and ends with its reading.
    columnWidths_.assign(info.column_widths, info.column_widths + info.column_width_count);
    rowHeights_.assign(info.row_heights, info.row_heights + info.row_height_count);
    info_.column_widths = nullptr;
    info_.row_heights = nullptr;
    empty_ = opened_->empty();
}

bool LazySheet::streamsFrames() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // whole_ is tested first because source_ is null once the cells are held.
    return whole_ == nullptr && source_->rereadable();
}

bool LazySheet::hasWhole() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return whole_ != nullptr;
}

std::unique_ptr<OpenSheet> LazySheet::reading() {
    if (opened_ != nullptr) {
        // Checked before the move, so opened_ stays in place if this throws.
        source_->checkUnchanged();
        return std::move(opened_);
    }
    return std::make_unique<OpenSheet>(std::make_unique<InputBytes>(source_), options_.options());
}

WholeSheet& LazySheet::whole() {
    // The GIL goes before the wait for the mutex, since a reading made under it may take the GIL
    // back to run signal handlers.
    const py::gil_scoped_release released;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (whole_ == nullptr) {
        std::unique_ptr<OpenSheet> sheet = reading();
        // If this throws, whole_ stays null and source_ is kept, so a later call starts a new
        // reading.
        whole_ = ReadWholeSheet(*sheet, codePage_);
        // Everything is held now: the source is read no more, and goes (its descriptor
        // closed) once a frame's reading that holds it too has ended.
        sheet.reset();
        source_.reset();
    }
    return *whole_;
}

std::unique_ptr<FrameSlots> LazySheet::frameSlots(uint32_t headerRow) {
    const py::gil_scoped_release released;
    try {
        std::unique_ptr<OpenSheet> sheet;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Another thread made the held cells meanwhile: the frame comes from them.
            if (whole_ != nullptr) return nullptr;
            // Only the taking of the reading is locked; the cells are read outside, and the
            // reading's own share of the source outlasts the reset in whole().
            sheet = reading();
        }
        auto slots = std::make_unique<FrameSlots>(info_, headerRow, codePage_);
        slots->read(*sheet);
        return slots;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory("out of memory");
    }
}

} // namespace wkspy
