#include "libwks/text_arena.h"

#include "libwks/library_sheet.h"

namespace wks {

namespace {

// Room for a page of cell texts; a longer text (a joined continuation of two long records)
// gets a block of its own size.
constexpr size_t kArenaBlockSize = 4096;

void ReleaseFrom(wks_sheet* sheet, ArenaBlock* block) {
    while (block != nullptr) {
        ArenaBlock* next = block->next;
        LibraryRelease(sheet, block);
        block = next;
    }
}

} // namespace

char* ArenaAllocateInNewBlock(wks_sheet* sheet, TextArena* arena, size_t size) {
    const size_t room = size > kArenaBlockSize ? size : kArenaBlockSize;
    auto* block = static_cast<ArenaBlock*>(LibraryAllocate(sheet, sizeof(ArenaBlock) + room));
    if (block == nullptr) return nullptr;
    block->next = arena->head;
    block->size = room;
    block->used = size;
    arena->head = block;
    return block->bytes();
}

void ArenaReleaseOlder(wks_sheet* sheet, TextArena* arena) {
    ReleaseFrom(sheet, arena->head->next);
    arena->head->next = nullptr;
}

void ArenaRelease(wks_sheet* sheet, TextArena* arena) {
    ReleaseFrom(sheet, arena->head);
    arena->head = nullptr;
}

} // namespace wks
