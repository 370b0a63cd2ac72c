// Texts handed out by the library: bump allocation from blocks of the sheet's allocator, all
// returned at once. The core asks for a text per cell (two for a joined continuation), so a
// cell's texts cost no allocation once the arena's block is large enough.
#pragma once

#include <cstddef>

struct wks_sheet;

namespace wks {

struct ArenaBlock;

struct TextArena {
    ArenaBlock* head; // the newest block, the one allocations come from
};

// size bytes from the arena, null when the allocator gives none.
char* ArenaAllocate(wks_sheet* sheet, TextArena* arena, size_t size);
// Every text of the arena is forgotten; its newest block stays for the next ones.
void ArenaReset(wks_sheet* sheet, TextArena* arena);
// Every block goes back to the allocator.
void ArenaRelease(wks_sheet* sheet, TextArena* arena);

} // namespace wks
