/*
 * Gathers a sheet's cells in one reading and later serves them as a FrameGrid. add packs each cell
 * within the sheet limits into a double and a class byte in its column's mapped room, with texts
 * kept in a pool and referred to by number; SlotGrid unpacks them again for FrameColumns. The
 * order is construct, read, then headerTexts and frameColumns. frameColumns lets go of all
 * columns, so it gives values only once after a reading, while the header texts stay.
 */
#include "frames/frame_slots.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#include "cells/cell_objects.h"

namespace py = pybind11;

namespace wkspy {

namespace {

// A text's pool reference and an error's number ride in the double's bits.
double Bits(uint64_t value) {
    // The bits are copied, not converted: a conversion to double would round integers above 2^53
    // and could not be undone exactly. The result is a container and must not be used in
    // arithmetic.
    double bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t Unbits(double bits) {
    uint64_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A date's or time's fields from the cell, as the store packs them; the top bit says valid.
constexpr uint64_t kCalendarValid = uint64_t{1} << 63;

// 5 March 2024 gives 20240305 and 13:45:09 gives 134509, each with the top bit set. Midnight has
// fields 0 but still carries that bit, which tells it from an invalid value's plain 0.
uint64_t CalendarPayload(const wks_cell& cell) {
    if (cell.calendar_valid == 0) return 0;
    const uint32_t fields =
        cell.calendar == WKS_CALENDAR_DATE
            ? static_cast<uint32_t>(cell.year * 10000 + cell.month * 100 + cell.day)
            : static_cast<uint32_t>(cell.hour * 10000 + cell.minute * 100 + cell.second);
    return kCalendarValid | fields;
}

// The room of a column: a payload and a class for every row a sheet may have.
constexpr size_t kColumnRows = wkscat::kMaxGridRows;
// The doubles come first and the class bytes after them, so the doubles keep their alignment: 9
// bytes a row in all.
constexpr size_t kColumnBytes = kColumnRows * (sizeof(double) + sizeof(uint8_t));

} // namespace

FrameSlots::Column::~Column() { release(); }

// row must be below kColumnRows, which is not checked here; add sees to it. Rows may come in any
// order, and a second value for a row replaces the first.
void FrameSlots::Column::set(size_t row, ValueClass kind, double payload) {
    if (room_ == nullptr) {
        // An anonymous mapping starts as zeros, so a row skipped between two set rows reads back
        // as the class numbered 0. That makes the numbering of ValueClass matter here.
        void* room = mmap(nullptr, kColumnBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // mmap reports failure as MAP_FAILED, not null. room_ is still null at the throw, so the
        // column stays empty and valid.
        if (room == MAP_FAILED) throw std::bad_alloc();
        room_ = room;
        payload_ = static_cast<double*>(room);
        classes_ = reinterpret_cast<uint8_t*>(payload_ + kColumnRows);
    }
    payload_[row] = payload;
    classes_[row] = static_cast<uint8_t>(kind);
    if (row >= rows_) rows_ = row + 1;
}

// May be called again on an empty column. With rows_ at 0, holds refuses every row, so nothing
// reads the unmapped room.
void FrameSlots::Column::release() {
    if (room_ != nullptr) munmap(room_, kColumnBytes);
    room_ = nullptr;
    payload_ = nullptr;
    classes_ = nullptr;
    rows_ = 0;
}

// The chosen rows and columns of the slots, as the frame reads them.
class SlotGrid : public FrameGrid {
  public:
    // Both vectors are held by reference and must outlive the grid.
    SlotGrid(FrameSlots& slots, const std::vector<uint32_t>& rows,
             const std::vector<uint32_t>& columns)
        : slots_(slots), rows_(rows), columns_(columns) {}

    PositionValue at(size_t row, size_t column) const override {
        PositionValue value;
        const uint32_t sheetColumn = columns_[column];
        if (sheetColumn > wkscat::kMaxGridColumns) return value;
        const FrameSlots::Column& held = slots_.columns_[sheetColumn];
        // A row number of 0 wraps to the largest size_t, which holds refuses, so the position
        // reads as empty. So does a row past the last one set.
        const size_t slot = static_cast<size_t>(rows_[row]) - 1;
        if (!held.holds(slot)) return value;
        value.kind = held.kind(slot);
        const double payload = held.payload(slot);
        switch (value.kind) {
        case ValueClass::Number:
        case ValueClass::Truth: value.number = payload; break;
        case ValueClass::Date:
        case ValueClass::Time: {
            const uint64_t fields = Unbits(payload);
            value.calendarValid = (fields & kCalendarValid) != 0;
            // The cast keeps the low 32 bits, which drops the valid bit and leaves the packed
            // fields.
            value.calendarFields = static_cast<uint32_t>(fields);
            break;
        }
        case ValueClass::Text: value.text = slots_.texts_.text(Unbits(payload)); break;
        case ValueClass::Error: value.error = static_cast<uint32_t>(Unbits(payload)); break;
        case ValueClass::Empty: break;
        }
        return value;
    }

    void release(size_t column) override {
        const uint32_t sheetColumn = columns_[column];
        if (sheetColumn <= wkscat::kMaxGridColumns) slots_.columns_[sheetColumn].release();
    }

  private:
    FrameSlots& slots_;
    const std::vector<uint32_t>& rows_;
    const std::vector<uint32_t>& columns_;
};

// Columns are numbered from 1, so both tables have one entry more than the largest sheet has
// columns, and entry 0 stays unset.
FrameSlots::FrameSlots(const wks_sheet_info& info, uint32_t headerRow, wkscat::CodePage codePage)
    : info_(info), headerRow_(headerRow), codePage_(std::move(codePage)),
      columns_(new Column[static_cast<size_t>(wkscat::kMaxGridColumns) + 1]),
      header_(static_cast<size_t>(wkscat::kMaxGridColumns) + 1, kNoText) {
    // info_ is a copy, but these pointers would still lead to arrays that this object does not
    // own.
    info_.column_widths = nullptr;
    info_.row_heights = nullptr;
}

// Runs without the GIL, so nothing called from here may touch a Python object.
void FrameSlots::read(OpenSheet& sheet) {
    wks_cell cell;
    while (sheet.next(cell)) add(cell);
}

void FrameSlots::add(const wks_cell& cell) {
    // The extent and the foreign signs take in every cell, before the limits are tested, so they
    // also know of cells that are not kept.
    grid_.add(cell.column, cell.row);
    foreign_.add(info_, cell.column, cell.row);
    // Beyond the largest sheet the grid is refused whole: nothing of it is kept.
    if (cell.column == 0 || cell.row == 0 || cell.column > wkscat::kMaxGridColumns ||
        cell.row > wkscat::kMaxGridRows) {
        return;
    }
    // Cells of any class can give a header text, and the cell goes on to its column as well. A
    // later cell at the same position replaces the text, with kNoText if it has none. A headerRow_
    // of 0 matches nothing, as row 0 has returned above.
    if (cell.row == headerRow_) {
        header_[cell.column] =
            cell.text != nullptr ? texts_.keep(cell.text, cell.text_length) : kNoText;
    }
    const ValueClass kind =
        ClassOf(cell.type, cell.calendar, cell.style->format_code, cell.text != nullptr);
    // Number and Truth keep the cell's value as it is; the cases below replace it with packed
    // bits, which SlotGrid::at must undo class by class.
    double payload = cell.value;
    switch (kind) {
    case ValueClass::Date:
    case ValueClass::Time: payload = Bits(CalendarPayload(cell)); break;
    case ValueClass::Text: payload = Bits(texts_.keep(cell.text, cell.text_length)); break;
    case ValueClass::Error: payload = Bits(static_cast<uint64_t>(cell.error)); break;
    default: break;
    }
    columns_[cell.column].set(static_cast<size_t>(cell.row) - 1, kind, payload);
}

py::list FrameSlots::headerTexts(const std::vector<uint32_t>& columns) const {
    const py::str empty("");
    py::list texts;
    for (const uint32_t column : columns) {
        // A column past the table gets "" like one without text, so the list always has one entry
        // for each column asked for.
        const uint64_t text = column < header_.size() ? header_[column] : kNoText;
        if (text == kNoText) {
            texts.append(empty);
        } else {
            texts.append(DecodedText(texts_.text(text), codePage_, false));
        }
    }
    return texts;
}

py::tuple FrameSlots::frameColumns(const std::vector<uint32_t>& rows,
                                   const std::vector<uint32_t>& columns, bool keepPadding,
                                   const py::tuple& markers) {
    // The columns not chosen go before any is made.
    std::vector<bool> chosen(static_cast<size_t>(wkscat::kMaxGridColumns) + 1);
    for (const uint32_t column : columns) {
        if (column < chosen.size()) chosen[column] = true;
    }
    // This lowers the memory held before the arrays are allocated; the chosen columns follow one
    // by one as FrameColumns releases them.
    for (size_t column = 0; column < chosen.size(); ++column) {
        if (!chosen[column]) columns_[column].release();
    }
    SlotGrid grid(*this, rows, columns);
    return FrameColumns(grid, rows.size(), columns.size(), codePage_, keepPadding, markers);
}

} // namespace wkspy
