#include "source/open_sheet.h"

#include "source/read_errors.h"

namespace wkspy {

OpenSheet::OpenSheet(std::unique_ptr<InputBytes> input, const wks_options& options)
    : input_(std::move(input)) {
    const wks_status status = wks_open_read(&InputBytes::Read, input_.get(), &options, &sheet_);
    // An empty sheet is a sheet: open, with its settings and no cell.
    if (status != WKS_OK && status != WKS_EMPTY_SHEET) {
        ThrowForStatus(status, wks_open_errno(), *input_);
    }
    empty_ = status == WKS_EMPTY_SHEET;
    // The open read the sheet to its end.
    if (empty_) input_->ended();
}

OpenSheet::~OpenSheet() { wks_close(sheet_); }

bool OpenSheet::next(wks_cell& cell) {
    if (ended_) return false;
    const wks_status status = wks_next_cell(sheet_, &cell);
    if (status == WKS_OK) return true;
    ended_ = true;
    if (status == WKS_END || status == WKS_CUT_STREAM) {
        input_->ended();
        return false;
    }
    ThrowForStatus(status, wks_sheet_errno(sheet_), *input_);
}

void OpenSheet::throwFailure(wks_status status, int errorNumber) const {
    ThrowForStatus(status, errorNumber, *input_);
}

} // namespace wkspy
