// A libwks sheet opened over an input, with the locale characters a named locale gives the
// module: read from that locale set on the calling thread alone, then handed to libwks as
// options, so the process's locale is never touched and the texts are a module build's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "input_bytes.h"
#include "wks.h"

namespace wkspy {

class OpenSheet {
  public:
    // locale: unset for the defaults ("C"), "" for the user's environment, else a locale
    // name. Throws as read_errors.h says when the sheet cannot be opened, and
    // std::invalid_argument for a locale the system does not have. Reads from input, so the
    // caller lets the GIL go first.
    OpenSheet(std::unique_ptr<InputBytes> input, const std::optional<std::string>& locale);
    ~OpenSheet();
    OpenSheet(const OpenSheet&) = delete;
    OpenSheet& operator=(const OpenSheet&) = delete;

    const wks_sheet_info& info() const { return *wks_get_sheet_info(sheet_); }

    // The next cell into cell: false at the end of the sheet, a cut stream's included (the
    // cells before the cut are the sheet, as wkscat converts it). Throws when a read fails.
    bool next(wks_cell& cell);

  private:
    std::unique_ptr<InputBytes> input_; // read by libwks through its address
    wks_sheet* sheet_ = nullptr;
    bool ended_ = false;
};

} // namespace wkspy
