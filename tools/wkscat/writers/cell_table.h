// The cells of a sheet by position, for the writers that lay them out as a grid (CSV, the
// page): gathered as they arrive, then sorted once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reading/sheet_session.h"

namespace wkscat {

// A cell as the table gives it back: its style (with keepCells) and its text in the table's
// pool. The style is the one the table keeps for every cell that shares it, so it carries no
// position; its number tells styles apart without comparing them.
struct TableCell {
    const WksCell* style = nullptr; // null without keepCells
    uint32_t styleNumber = 0;
    bool hasText = false;
    std::string_view text;
};

// The cells of a sheet by position, the last delivered winning, and the extent they span:
// a compact entry per cell and the texts in one pool, sorted once when the sheet has been
// read. With keepCells each entry keeps the cell's style too, for a writer that draws it: a
// sheet's cells share a handful of styles, so each distinct one is kept once and a cell
// holds its number.
class CellTable {
  public:
    explicit CellTable(bool keepCells);
    ~CellTable();
    CellTable(const CellTable&) = delete;
    CellTable& operator=(const CellTable&) = delete;
    CellTable(CellTable&&) noexcept = default;
    CellTable& operator=(CellTable&&) noexcept = default;

    void add(const Element& element);
    // The cells added so far.
    size_t size() const { return entries_.size(); }

    // The tables of a reading in parts joined into one, as if its cells had been added in
    // their order, for tables filled on several threads, each of which then copies its own
    // part at once: a table with room for cells cells and textBytes bytes of text, spanning
    // rows and columns, to which each table's texts are copied at a base of their own
    // (copyTexts) and each run of its cells at a place of their own (copyCells), their texts
    // moved by that base. With keepCells, each table's styles are numbered first, on one
    // thread (numberStyle: a style of several tables once), and the cells copied take those
    // numbers. Copies to places apart may
    // run on threads at once; the table is whole once every place is copied. Throws
    // std::bad_alloc as add does.
    static CellTable WithRoom(size_t cells, size_t textBytes, uint32_t rows, uint32_t columns,
                              bool keepCells);
    // The bytes of texts a table holds: its texts' room in a joined table.
    size_t textBytes() const { return textsUsed_; }
    // The joined table's number for style number of table, kept the first time it is seen.
    uint32_t numberStyle(const CellTable& table, uint32_t number);
    void copyTexts(const CellTable& table, size_t base);
    // styleNumbers: with keepCells, the joined table's number for each of table's styles.
    void copyCells(const CellTable& table, size_t base, size_t first, size_t last, size_t at,
                   const std::vector<uint32_t>& styleNumbers);
    // Sorts by position, the last delivered kept where cells share one. Call once, after
    // the last add and before at.
    void seal();

    uint32_t rows() const { return rows_; }
    uint32_t columns() const { return columns_; }
    // With keepCells, after seal: the number of the style of each cell in row-major order,
    // for a writer that needs the styles in the order the grid meets them and no more.
    template <typename Visit> void forEachStyleNumber(Visit visit) const {
        for (const Entry& entry : entries_) visit(styleNumberOf(entry));
    }
    // With keepCells: how many distinct styles there are, and the one of a number.
    uint32_t styleCount() const { return static_cast<uint32_t>(styles_.size()); }
    const WksCell& style(uint32_t number) const { return styles_[number]; }
    // The cell at a position, or null. It stays valid until a cell of the same column is
    // asked for again, so a writer may hold a whole row at once. Fastest when called in
    // row-major order.
    const TableCell* at(uint32_t row, uint32_t column);
    // The text of the cell at a position, for a writer that needs no more of it: false when
    // there is no cell or it has no text. The view stays valid while the table lives. Fastest
    // in row-major order; mixed with at, each keeps its place.
    bool textAt(uint32_t row, uint32_t column, std::string_view& text) {
        // The walk of a grid in order finds each cell at the cursor or just past it.
        const uint64_t key = Key(row, column);
        size_t next = textCursor_;
        const size_t count = entries_.size();
        if (next < count && entries_[next].key < key) ++next;
        const Entry* entry = nullptr;
        if (next < count && entries_[next].key >= key &&
            (next == 0 || entries_[next - 1].key < key)) {
            textCursor_ = next;
            if (entries_[next].key == key) entry = &entries_[next];
        } else {
            entry = find(key, textCursor_);
        }
        if (entry == nullptr || !entry->hasText()) return false;
        text = std::string_view(texts_.get() + entry->textStart, entry->textLength);
        return true;
    }

  private:
    // 16 bytes: a million cells' table is a few pages of memory fewer to fault in, copy and
    // merge. With keepCells, the cell's style's index into styles_ is kept in the pool just
    // before its text.
    struct Entry {
        uint64_t key; // row above column
        uint32_t textStart;
        uint32_t textLength; // kNoText: the cell has none
        bool hasText() const { return textLength != kNoText; }
    };
    static constexpr uint32_t kNoText = UINT32_MAX;
    static constexpr size_t kCellIndexBytes = sizeof(uint32_t);
    static uint64_t Key(uint32_t row, uint32_t column) {
        return static_cast<uint64_t>(row) << 32 | column;
    }

    // Entries are made whole where they are written, so the vector leaves new room as it is:
    // a joined table's room is then first touched by the threads that copy into it.
    template <typename T> struct Uncleared : std::allocator<T> {
        template <typename U> struct rebind { using other = Uncleared<U>; };
        template <typename U> void construct(U* place) noexcept {
            ::new (static_cast<void*>(place)) U;
        }
        template <typename U, typename... Args> void construct(U* place, Args&&... args) {
            ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
        }
    };
    using Entries = std::vector<Entry, Uncleared<Entry>>;

    // Blocks kept for the next table of the thread.
    struct Spare {
        Entries entries;
        std::unique_ptr<char[]> texts;
    };
    static Spare& ThreadSpare();

    // The entry at a key, or null, moving cursor to it.
    const Entry* find(uint64_t key, size_t& cursor) const;
    // Room for count more bytes of text than there is; throws std::bad_alloc when there is
    // none. The pool holds fewer than UINT32_MAX bytes, so no text's length is kNoText.
    void growTexts(size_t count);
    // The index into styles_ of the cell's style, kept there the first time it is seen.
    uint32_t styleOf(const WksCell& cell);
    // With keepCells: the style index kept in front of the entry's text.
    uint32_t styleNumberOf(const Entry& entry) const {
        uint32_t index;
        std::memcpy(&index, texts_.get() + entry.textStart - kCellIndexBytes, kCellIndexBytes);
        return index;
    }

    // A cell's style: its bytes from the alignment to the end of the cell.
    static constexpr size_t kStyleFirst = offsetof(WksCell, alignFlags);
    static constexpr size_t kStyleBytes = sizeof(WksCell) - kStyleFirst;
    static constexpr unsigned kStyleSlotBits = 6;

    bool keepCells_;
    Entries entries_;
    // Each distinct style once, as a cell with no position or text; the recent ones found by
    // a hash of their bytes, the rest by the bytes themselves.
    std::vector<WksCell> styles_;
    std::unordered_map<std::string, uint32_t> styleIndex_;
    uint32_t styleSlots_[size_t{1} << kStyleSlotBits] = {};
    // The texts, one after another: grown by hand, as a string's append costs more than the
    // copy for texts of a few bytes.
    std::unique_ptr<char[]> texts_;
    size_t textsUsed_ = 0;
    size_t textsCapacity_ = 0;
    size_t cursor_ = 0;
    size_t textCursor_ = 0;
    std::vector<TableCell> byColumn_; // what at gives, one a column

    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
};

} // namespace wkscat
