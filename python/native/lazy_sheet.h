// A sheet as read() gives it: opened, its settings read, and its cells read when they are
// first asked for, so that a frame can be made straight from the file without the cells
// ever being held. The first reading is the one opened; a later one reads the source again
// (a stream, which cannot be, has its cells held at the first asking instead).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "codepage.h"
#include "frame_slots.h"
#include "locale_options.h"
#include "open_sheet.h"
#include "sheet_reading.h"
#include "sheet_source.h"

namespace wkspy {

class LazySheet {
  public:
    // Opens the sheet (the GIL let go meanwhile). Throws as read_errors.h says, and
    // std::invalid_argument for a locale the system does not have.
    LazySheet(std::shared_ptr<SheetSource> source, const std::optional<std::string>& locale,
              wkscat::CodePage codePage);

    const wks_sheet_info& info() const { return info_; }
    const std::vector<wks_index_length>& columnWidths() const { return columnWidths_; }
    const std::vector<wks_index_length>& rowHeights() const { return rowHeights_; }
    const wkscat::CodePage& codePage() const { return codePage_; }
    bool empty() const { return empty_; }

    // Whether a frame is made from a reading of its own rather than from the held cells.
    bool streamsFrames() const { return whole_ == nullptr && source_->rereadable(); }
    bool hasWhole() const { return whole_ != nullptr; }
    // The cells, read and held at the first call (the GIL let go meanwhile).
    WholeSheet& whole();
    // One reading for a frame (the GIL let go meanwhile); headerRow as FrameSlots takes it.
    std::unique_ptr<FrameSlots> frameSlots(uint32_t headerRow);

  private:
    // The reading opened by the constructor while it is unused, else a new one.
    std::unique_ptr<OpenSheet> reading();

    std::shared_ptr<SheetSource> source_;
    LocaleOptions options_;
    wkscat::CodePage codePage_;
    wks_sheet_info info_{};
    std::vector<wks_index_length> columnWidths_, rowHeights_;
    bool empty_ = false;
    std::unique_ptr<OpenSheet> opened_;
    std::unique_ptr<WholeSheet> whole_;
};

} // namespace wkspy
