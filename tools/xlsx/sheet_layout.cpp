#include "sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wksxlsx {

namespace {

// The module's lengths: a column of 960 holds 10 characters, a row of 240 is 12 points;
// margins are in twentieths of a point.
constexpr double kUnitsPerCharacter = 96.0;
constexpr double kUnitsPerPoint = 20.0;
constexpr double kUnitsPerInch = 1440.0;
// The tallest row spreadsheet programs allow; a file may ask for 1638 points.
constexpr uint32_t kMostRowUnits = 409 * 20;
// Works sheets have 256 columns, each the default width unless the file says otherwise.
constexpr uint32_t kWorksColumns = 256;
constexpr uint32_t kXlsxColumns = 16384;
constexpr uint32_t kXlsxRows = 1048576;

// margins[0] to [3] as the project reads the page setup: left, right, top, bottom.
enum Margin { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
constexpr uint32_t kPortrait = 1, kLandscape = 2;

double RowPoints(uint32_t units) { return std::min(units, kMostRowUnits) / kUnitsPerPoint; }

// libxlsxwriter leaves out a row's height when it equals its own default of 15 points, and
// the row then takes the sheet's default: a row of 15 points in a sheet of another default
// is made higher by the least a double can be.
double RowHeightToSet(double points, double sheetDefault) {
    if (points != LXW_DEF_ROW_HEIGHT || sheetDefault == LXW_DEF_ROW_HEIGHT) return points;
    return std::nextafter(points, 2 * points);
}

// Each column's width, the file's last word on a column standing, set as runs of one width.
void SetColumnWidths(lxw_worksheet* worksheet, const wks_sheet_info& info) {
    uint32_t columns = std::max(kWorksColumns, info.column_count);
    for (uint32_t i = 0; i < info.column_width_count; ++i) {
        columns = std::max(columns, info.column_widths[i].index);
    }
    columns = std::min(columns, kXlsxColumns);
    std::vector<uint32_t> widths(columns, info.default_column_width);
    for (uint32_t i = 0; i < info.column_width_count; ++i) {
        const wks_index_length& width = info.column_widths[i];
        if (width.index >= 1 && width.index <= columns) widths[width.index - 1] = width.length;
    }
    for (uint32_t first = 0; first < columns;) {
        uint32_t last = first;
        while (last + 1 < columns && widths[last + 1] == widths[first]) ++last;
        worksheet_set_column(worksheet, static_cast<lxw_col_t>(first), static_cast<lxw_col_t>(last),
                             widths[first] / kUnitsPerCharacter, nullptr);
        first = last + 1;
    }
}

} // namespace

void SetSheetLayout(lxw_worksheet* worksheet, const wks_sheet_info& info) {
    SetColumnWidths(worksheet, info);
    worksheet_set_default_row(worksheet, RowPoints(info.default_row_height), LXW_FALSE);
    worksheet_set_margins(worksheet, info.margins[kLeft] / kUnitsPerInch,
                          info.margins[kRight] / kUnitsPerInch, info.margins[kTop] / kUnitsPerInch,
                          info.margins[kBottom] / kUnitsPerInch);
    if (info.orientation == kPortrait) worksheet_set_portrait(worksheet);
    if (info.orientation == kLandscape) worksheet_set_landscape(worksheet);
}

RowHeights::RowHeights(const wks_sheet_info& info) {
    const double sheetDefault = RowPoints(info.default_row_height);
    // The module gives a row's records last first: the first it gives is the file's last word.
    for (uint32_t i = 0; i < info.row_height_count; ++i) {
        const wks_index_length& height = info.row_heights[i];
        if (height.index >= 1 && height.index <= kXlsxRows) {
            points_.try_emplace(height.index - 1,
                                RowHeightToSet(RowPoints(height.length), sheetDefault));
        }
    }
    next_ = points_.begin();
}

void RowHeights::setThrough(lxw_worksheet* worksheet, uint32_t row) {
    for (; next_ != points_.end() && next_->first <= row; ++next_) {
        worksheet_set_row(worksheet, next_->first, next_->second, nullptr);
    }
}

void RowHeights::setRest(lxw_worksheet* worksheet) {
    for (; next_ != points_.end(); ++next_) {
        worksheet_set_row(worksheet, next_->first, next_->second, nullptr);
    }
}

} // namespace wksxlsx
