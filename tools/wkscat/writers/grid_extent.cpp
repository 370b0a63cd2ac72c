/*
 * Keeps running totals of the cells taken in, the highest row and column and a count, from which
 * the refusal and the warning are worked out on demand, so both speak only for the cells added or
 * joined so far.
 */
#include "writers/grid_extent.h"

namespace wkscat {

namespace {

std::string GridText(uint32_t columns, uint32_t rows) {
    return std::to_string(columns) + (columns == 1 ? " column" : " columns") + " by " +
           std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

} // namespace

void GridExtent::add(uint32_t column, uint32_t row) {
    if (column == 0 || row == 0) return; // as the grid: no position to show it at
    // A position added twice counts twice.
    ++cells_;
    if (row > rows_) rows_ = row;
    if (column > columns_) columns_ = column;
}

std::optional<std::string> GridExtent::refusal() const {
    if (columns_ <= kMaxGridColumns && rows_ <= kMaxGridRows) return std::nullopt;
    return "its cells span a grid of " + GridText(columns_, rows_) +
           ", beyond the largest sheet (" + GridText(kMaxGridColumns, kMaxGridRows) + ")";
}

std::optional<std::string> GridExtent::warning() const {
    // Widened before multiplying, as a 32-bit product could wrap.
    const uint64_t positions = static_cast<uint64_t>(rows_) * columns_;
    // At 1000000 positions the quotient is 10000: 10000 cells still warn, 10001 do not.
    if (positions < kSparseGridPositions || positions / kSparseGridFactor < cells_)
        return std::nullopt;
    return std::to_string(cells_) + (cells_ == 1 ? " cell spans" : " cells span") + " a grid of " +
           GridText(columns_, rows_) + " (" + std::to_string(positions) +
           " positions), written out in full";
}

} // namespace wkscat
