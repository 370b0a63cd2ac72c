// Texts handed out by the library: bump allocation from blocks of the sheet's allocator, all
// returned at once. The core asks for a text per cell (two for a joined continuation), so a
// cell's texts cost no allocation once the arena's block is large enough.
#pragma once

#include <cstddef>

struct wks_sheet;

namespace wks {

// Texts are bytes: no alignment beyond the block's own is needed.
struct ArenaBlock {
    ArenaBlock* next;
    size_t size;
    size_t used;
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

struct TextArena {
    ArenaBlock* head; // the newest block, the one allocations come from
};

// size bytes from a new block of the arena, null when the allocator gives none.
char* ArenaAllocateInNewBlock(wks_sheet* sheet, TextArena* arena, size_t size);

// size bytes from the arena, null when the allocator gives none. Inline: every cell's text
// comes from here, and nearly all fit the newest block.
inline char* ArenaAllocate(wks_sheet* sheet, TextArena* arena, size_t size) {
    ArenaBlock* head = arena->head;
    if (head == nullptr || head->size - head->used < size) {
        return ArenaAllocateInNewBlock(sheet, arena, size);
    }
    char* text = head->bytes() + head->used;
    head->used += size;
    return text;
}
// Returns every block but the newest to the allocator.
void ArenaReleaseOlder(wks_sheet* sheet, TextArena* arena);

// Every text of the arena is forgotten; its newest block stays for the next ones. Inline:
// it runs before every cell, and a cell's texts almost always fit the one block.
inline void ArenaReset(wks_sheet* sheet, TextArena* arena) {
    ArenaBlock* head = arena->head;
    if (head == nullptr) return;
    if (head->next != nullptr) ArenaReleaseOlder(sheet, arena);
    head->used = 0;
}
// Every block goes back to the allocator.
void ArenaRelease(wks_sheet* sheet, TextArena* arena);

} // namespace wks
