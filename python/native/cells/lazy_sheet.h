// A sheet as read() gives it: opened, its settings read, and its cells read when they are
// first asked for, so that a frame or an xlsx file can be made straight from the file without
// the cells ever being held. The first reading is the one opened; a later one reads the
// source again (a stream's bytes are kept by its first reading for the later ones).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cells/sheet_reading.h"
#include "codepage.h"
#include "frames/frame_slots.h"
#include "source/locale_options.h"
#include "source/open_sheet.h"
#include "source/sheet_source.h"
#include "xlsx_writer.h"

namespace wkspy {

class LazySheet {
  public:
    // Opens the sheet (the GIL let go meanwhile). Throws as read_errors.h says, and
    // std::invalid_argument for a locale the system does not have. No codePage: the one its
    // texts look written in, from a reading of the cells now.
    LazySheet(std::shared_ptr<SheetSource> source, const std::optional<std::string>& locale,
              std::optional<wkscat::CodePage> codePage);

    const wks_sheet_info& info() const { return info_; }
    const std::vector<wks_index_length>& columnWidths() const { return columnWidths_; }
    const std::vector<wks_index_length>& rowHeights() const { return rowHeights_; }
    const wkscat::CodePage& codePage() const { return codePage_; }
    bool empty() const { return empty_; }

    // Whether a frame is made from a reading of its own rather than from the held cells.
    bool streamsFrames() const;
    bool hasWhole() const;
    // The cells, read and held at the first call (the GIL let go meanwhile).
    WholeSheet& whole();
    // One reading for a frame (the GIL let go meanwhile); headerRow as FrameSlots takes it.
    // Null when the cells are held (by another thread since streamsFrames said otherwise).
    std::unique_ptr<FrameSlots> frameSlots(uint32_t headerRow);
    // Writes the sheet as an xlsx file from a reading of its own, the GIL let go meanwhile,
    // and adds to foreign what its cells show. Throws as a reading does when the sheet could
    // not be read; any other outcome is the result's.
    wksxlsx::XlsxResult writeXlsx(const std::string& sheetName, const std::string& path,
                                  ForeignSigns& foreign);

  private:
    // The reading opened by the constructor while it is unused, else a new one; with mutex_
    // held.
    std::unique_ptr<OpenSheet> reading();
    // Calls use(reading) with a reading of its own: beside other readings, or, while a
    // stream's first reading keeps its bytes for the others, with mutex_ held throughout.
    // With OrHeld, null when the cells are held, and use is not called.
    template <bool OrHeld, typename Use> auto withReading(Use&& use);

    // Threads may share a Sheet: one takes the first reading, or makes the held cells, at a
    // time. Readings for frames then run side by side, each at its own position.
    mutable std::mutex mutex_;
    // Kept while the Sheet lives: a frame or an xlsx file is made from a reading of its own
    // even when the cells are held.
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
