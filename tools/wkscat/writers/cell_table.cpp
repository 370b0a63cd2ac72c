#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "writers/cell_table.h"

namespace wkscat {

namespace {

// The first block of entries: a sheet of a few thousand cells fits.
constexpr size_t kFirstEntries = 4096;

// The first block of the texts: a few thousand cells' worth.
constexpr size_t kFirstTextBytes = size_t{64} << 10;

// Sheets deliver their cells in order, or in a few ordered runs (a sheet whose rows wrap past
// the last row number starts again at the top): up to this many runs are merged, in linear
// time each, rather than sorted.
constexpr size_t kMergedRuns = 16;

} // namespace

// The first blocks of the last small table given up on this thread, for the next one: a
// batch converts thousands of small sheets one after another, and the allocator would give
// the freed blocks back to the system each time (they lie at the top of the heap) and take
// them again, which costs more than filling them. A larger table's blocks go.
CellTable::Spare& CellTable::ThreadSpare() {
    thread_local Spare spare;
    return spare;
}

CellTable::CellTable(bool keepCells) : keepCells_(keepCells) {
    Spare& spare = ThreadSpare();
    entries_.swap(spare.entries);
    if (spare.texts != nullptr) {
        texts_ = std::move(spare.texts);
        textsCapacity_ = kFirstTextBytes;
    }
}

CellTable::~CellTable() {
    Spare& spare = ThreadSpare();
    if (entries_.capacity() == kFirstEntries && spare.entries.capacity() == 0) {
        entries_.clear();
        spare.entries.swap(entries_);
    }
    // A table moved from has no blocks, whatever its counts say.
    if (texts_ != nullptr && textsCapacity_ == kFirstTextBytes && spare.texts == nullptr) {
        spare.texts = std::move(texts_);
    }
}

void CellTable::growTexts(size_t count) {
    // The pool's offsets are 32 bits; more text than that is more than any output can hold.
    if (count >= UINT32_MAX - textsUsed_) throw std::bad_alloc();
    // Grown four times over, as the entries are.
    const size_t wanted = textsUsed_ + count;
    size_t capacity = wanted > SIZE_MAX / 4 ? wanted : wanted * 4;
    if (capacity < kFirstTextBytes) capacity = kFirstTextBytes;
    if (capacity >= UINT32_MAX) capacity = UINT32_MAX - 1;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (textsUsed_ != 0) std::memcpy(grown.get(), texts_.get(), textsUsed_);
    texts_ = std::move(grown);
    textsCapacity_ = capacity;
}

uint32_t CellTable::styleOf(const WksCell& cell) {
    const char* fields = reinterpret_cast<const char*>(&cell) + kStyleFirst;
    // The slot is chosen by the words where styles differ most, counted from the alignment:
    // alignment, shade, text colour, whether bordered, the first border, whether it has a
    // font, the start of the face, the size and the styles.
    static constexpr size_t kHashedWords[] = {0, 1, 2, 3, 4, 5, 12, 13, 21, 22};
    static_assert(kHashedWords[9] * 4 + 4 <= kStyleBytes);
    uint32_t hash = 0;
    for (const size_t index : kHashedWords) {
        uint32_t word;
        std::memcpy(&word, fields + 4 * index, 4);
        hash = (hash << 5 | hash >> 27) ^ word;
    }
    // Slots hold an index plus one: zero is an empty slot.
    uint32_t& slot = styleSlots_[(hash * 0x9E3779B1u) >> (32 - kStyleSlotBits)];
    if (slot != 0 && std::memcmp(reinterpret_cast<const char*>(&styles_[slot - 1]) + kStyleFirst,
                                 fields, kStyleBytes) == 0) {
        return slot - 1;
    }
    const auto [found, added] = styleIndex_.try_emplace(std::string(fields, kStyleBytes),
                                                        static_cast<uint32_t>(styles_.size()));
    if (added) {
        WksCell style;
        std::memset(&style, 0, sizeof style);
        std::memcpy(reinterpret_cast<char*>(&style) + kStyleFirst, fields, kStyleBytes);
        style.kind = WKS_ELEMENT_CELL;
        styles_.push_back(style);
    }
    slot = found->second + 1;
    return found->second;
}

void CellTable::add(const Element& element) {
    if (element.raw.kind != WKS_ELEMENT_CELL) return;
    const WksCell& cell = element.raw.cell;
    if (cell.column == 0 || cell.row == 0) return; // no position to show it at
    const size_t length = element.text.size();
    const size_t bytes = length + (keepCells_ ? kCellIndexBytes : 0);
    // At least once, so that even a table of empty texts gives them a place in memory.
    if (bytes >= textsCapacity_ - textsUsed_) growTexts(bytes);
    // Grown four times over rather than twice: a large sheet's table is copied and its
    // pages given back fewer times on the way.
    if (entries_.size() == entries_.capacity())
        entries_.reserve(entries_.size() * 4 + kFirstEntries);
    if (keepCells_) {
        const uint32_t index = styleOf(cell);
        std::memcpy(texts_.get() + textsUsed_, &index, kCellIndexBytes);
        textsUsed_ += kCellIndexBytes;
    }
    const Entry entry{Key(cell.row, cell.column), static_cast<uint32_t>(textsUsed_),
                      element.hasText ? static_cast<uint32_t>(length) : kNoText};
    if (length != 0) std::memcpy(texts_.get() + textsUsed_, element.text.data(), length);
    textsUsed_ += length;
    entries_.push_back(entry);
    if (cell.row > rows_) rows_ = cell.row;
    if (cell.column > columns_) columns_ = cell.column;
}

CellTable CellTable::WithRoom(size_t cells, size_t textBytes, uint32_t rows, uint32_t columns,
                              bool keepCells) {
    CellTable joined(keepCells);
    if (textBytes >= UINT32_MAX) throw std::bad_alloc();
    joined.texts_.reset(new char[textBytes + 1]);
    joined.textsCapacity_ = textBytes + 1;
    joined.textsUsed_ = textBytes;
    joined.entries_.resize(cells);
    joined.rows_ = rows;
    joined.columns_ = columns;
    return joined;
}

void CellTable::copyTexts(const CellTable& table, size_t base) {
    if (table.textsUsed_ != 0)
        std::memcpy(texts_.get() + base, table.texts_.get(), table.textsUsed_);
}

uint32_t CellTable::numberStyle(const CellTable& table, uint32_t number) {
    const WksCell& style = table.styles_[number];
    const char* fields = reinterpret_cast<const char*>(&style) + kStyleFirst;
    const auto [found, added] = styleIndex_.try_emplace(std::string(fields, kStyleBytes),
                                                        static_cast<uint32_t>(styles_.size()));
    if (added) styles_.push_back(style);
    return found->second;
}

void CellTable::copyCells(const CellTable& table, size_t base, size_t first, size_t last, size_t at,
                          const std::vector<uint32_t>& styleNumbers) {
    Entry* to = entries_.data() + at;
    for (size_t i = first; i < last; ++i) {
        Entry entry = table.entries_[i];
        entry.textStart += static_cast<uint32_t>(base);
        if (keepCells_) {
            const uint32_t number = styleNumbers[table.styleNumberOf(table.entries_[i])];
            std::memcpy(texts_.get() + entry.textStart - kCellIndexBytes, &number, kCellIndexBytes);
        }
        *to++ = entry;
    }
}

void CellTable::seal() {
    const auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    // Both ways keep the delivery order among the cells of one position.
    std::vector<size_t> runStarts;
    for (size_t i = 1; i < entries_.size() && runStarts.size() <= kMergedRuns; ++i) {
        if (entries_[i].key < entries_[i - 1].key) runStarts.push_back(i);
    }
    if (runStarts.size() > kMergedRuns) {
        std::stable_sort(entries_.begin(), entries_.end(), byKey);
    } else {
        runStarts.push_back(entries_.size());
        for (size_t r = 0; r + 1 < runStarts.size(); ++r) {
            std::inplace_merge(entries_.begin(), entries_.begin() + runStarts[r],
                               entries_.begin() + runStarts[r + 1], byKey);
        }
    }
    // The last of each run of one position wins.
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && entries_[i + 1].key == entries_[i].key) continue;
        entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    cursor_ = 0;
    textCursor_ = 0;
    byColumn_.assign(static_cast<size_t>(columns_) + 1, TableCell{});
}

const CellTable::Entry* CellTable::find(uint64_t key, size_t& cursor) const {
    if (cursor > 0 && entries_[cursor - 1].key >= key) {
        // Out of order: look the position up afresh.
        const auto first = std::lower_bound(
            entries_.begin(), entries_.end(), key,
            [](const Entry& entry, uint64_t wanted) { return entry.key < wanted; });
        cursor = static_cast<size_t>(first - entries_.begin());
    }
    while (cursor < entries_.size() && entries_[cursor].key < key) ++cursor;
    if (cursor == entries_.size() || entries_[cursor].key != key) return nullptr;
    return &entries_[cursor];
}

const TableCell* CellTable::at(uint32_t row, uint32_t column) {
    const Entry* entry = find(Key(row, column), cursor_);
    if (entry == nullptr) return nullptr;
    TableCell& found = byColumn_[column];
    if (keepCells_) {
        found.styleNumber = styleNumberOf(*entry);
        found.style = &styles_[found.styleNumber];
    }
    found.hasText = entry->hasText();
    found.text = found.hasText
                     ? std::string_view(texts_.get() + entry->textStart, entry->textLength)
                     : std::string_view();
    return &found;
}

} // namespace wkscat
