/*
 * Finds the cells of a CellStore by position among chosen rows and columns. The constructor goes
 * through the store once and notes the index of the last cell at each position; at turns that
 * index into a PositionValue for the frame, and TextRows reads the texts through cellAt without
 * working out classes. The store is borrowed and must outlive the grid, while the row and column
 * lists are needed only during construction.
 */
#include "frames/store_grid.h"

#include <algorithm>

#include "cells/cell_objects.h"
#include "python_thread.h"

namespace py = pybind11;

namespace wkspy {

StoreGrid::StoreGrid(const CellStore& store, const std::vector<uint32_t>& rows,
                     const std::vector<uint32_t>& columns)
    : store_(store), rowCount_(rows.size()) {
    constexpr int32_t kNotChosen = -1;
    uint32_t lastRow = 0, lastColumn = 0;
    for (const uint32_t row : rows) lastRow = std::max(lastRow, row);
    for (const uint32_t column : columns) lastColumn = std::max(lastColumn, column);
    // These tables lead from a sheet number to its slot. Rows {2, 5} give {-1, -1, 0, -1, -1, 1}.
    // A number listed twice would keep only its later slot, leaving the earlier one without cells.
    std::vector<int32_t> rowSlots(static_cast<size_t>(lastRow) + 1, kNotChosen);
    std::vector<int32_t> columnSlots(static_cast<size_t>(lastColumn) + 1, kNotChosen);
    for (size_t i = 0; i < rows.size(); ++i) rowSlots[rows[i]] = static_cast<int32_t>(i);
    for (size_t i = 0; i < columns.size(); ++i) columnSlots[columns[i]] = static_cast<int32_t>(i);
    cells_.assign(rows.size() * columns.size(), kNoCell);
    for (size_t i = 0; i < store.size(); ++i) {
        const StoredCell& cell = store.cell(i);
        // This test must come before the lookups, which are sized only to the last chosen row and
        // column.
        if (cell.row > lastRow || cell.column > lastColumn) continue;
        const int32_t row = rowSlots[cell.row], column = columnSlots[cell.column];
        if (row == kNotChosen || column == kNotChosen) continue;
        // Columns lie one after another: with 2 rows, column slot 1 and row slot 0 give entry 2.
        // Cells come in store order, so a later one overwrites an earlier one.
        cells_[static_cast<size_t>(column) * rowCount_ + static_cast<size_t>(row)] =
            static_cast<uint32_t>(i);
    }
}

PositionValue StoreGrid::at(size_t row, size_t column) const {
    PositionValue value;
    const uint32_t at = cellAt(row, column);
    if (at == kNoCell) return value;
    const StoredCell& cell = store_.cell(at);
    // This comes before ClassOf, which needs hasText. The text is given for any class that has
    // one, which is what lets TextColumns show numbers and dates as their texts.
    const bool hasText = store_.text(cell, value.text);
    value.kind = ClassOf(static_cast<int32_t>(cell.type), static_cast<int32_t>(cell.calendar),
                         store_.style(cell).formatCode, hasText);
    // The fields are copied whatever the class; kind tells which of them has a meaning.
    value.number = cell.value;
    value.calendarFields = cell.calendarFields;
    value.calendarValid = cell.calendarValid != 0;
    value.error = cell.error;
    return value;
}

py::list TextRows(const CellStore& store, const wkscat::CodePage& codePage,
                  const std::vector<uint32_t>& rows, const std::vector<uint32_t>& columns,
                  bool keepPadding) {
    const StoreGrid grid(store, rows, columns);
    const py::str empty("");
    py::list made;
    for (size_t row = 0; row < rows.size(); ++row) {
        CheckSignals(row);
        // A list made with a size has null slots, so both branches below must set theirs before
        // the list is handed on.
        py::list texts(columns.size());
        for (size_t column = 0; column < columns.size(); ++column) {
            const uint32_t at = grid.cellAt(row, column);
            std::string_view bytes;
            if (at != StoreGrid::kNoCell && store.text(store.cell(at), bytes)) {
                texts[column] = DecodedText(bytes, codePage, keepPadding);
            } else {
                texts[column] = empty;
            }
        }
        made.append(std::move(texts));
    }
    return made;
}

} // namespace wkspy
