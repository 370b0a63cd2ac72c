// One reading of a libwks sheet over an input, with the locale options it is handed.
#pragma once

#include <memory>

#include "source/input_bytes.h"
#include "wks.h"

namespace wkspy {

class OpenSheet {
  public:
    // Opens the sheet, reading its settings: the caller lets the GIL go first. Throws as
    // read_errors.h says when the sheet cannot be opened. options need live only meanwhile.
    OpenSheet(std::unique_ptr<InputBytes> input, const wks_options& options);
    ~OpenSheet();
    OpenSheet(const OpenSheet&) = delete;
    OpenSheet& operator=(const OpenSheet&) = delete;

    const wks_sheet_info& info() const { return *wks_get_sheet_info(sheet_); }
    // The sheet holds its settings and no cell.
    bool empty() const { return empty_; }

    // The next cell into cell: false at the end of the sheet, a cut stream's included (the
    // cells before the cut are the sheet, as wkscat converts it). Throws when a read fails.
    bool next(wks_cell& cell);

    // The libwks sheet, for a reader of its own cells (the xlsx writer), which calls ended()
    // when it has read them to the end and throwFailure() when a read failed.
    wks_sheet* sheet() { return sheet_; }
    void ended() { input_->ended(); }
    [[noreturn]] void throwFailure(wks_status status, int errorNumber) const;

  private:
    std::unique_ptr<InputBytes> input_; // read by libwks through its address
    wks_sheet* sheet_ = nullptr;
    bool empty_ = false;
    bool ended_ = false;
};

} // namespace wkspy
