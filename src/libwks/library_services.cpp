#include "libwks/library_services.h"

#include <cstring>

namespace wks {

namespace {

// The heap word is the host's to keep what it likes; the library keeps its sheet there.
wks_sheet* SheetOfHeap(void* heapWordAddress) {
    wks_sheet* sheet;
    std::memcpy(&sheet, heapWordAddress, sizeof(sheet));
    return sheet;
}

// So are the stream's first bytes.
wks_sheet* SheetOfStream(WksInputStream* stream) {
    wks_sheet* sheet;
    std::memcpy(&sheet, stream->reserved0, sizeof(sheet));
    return sheet;
}
static_assert(sizeof(WksInputStream::reserved0) >= sizeof(wks_sheet*), "room for the sheet");

void* WKS_CALL HeapAllocate(void* heapWordAddress, uint32_t size) {
    return LibraryAllocate(SheetOfHeap(heapWordAddress), size);
}

void* WKS_CALL HeapAllocateZeroed(void* heapWordAddress, uint32_t count, uint32_t size) {
    wks_sheet* sheet = SheetOfHeap(heapWordAddress);
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    if (bytes > SIZE_MAX) {
        sheet->outOfMemory = true;
        return nullptr;
    }
    void* block = LibraryAllocate(sheet, static_cast<size_t>(bytes));
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

void WKS_CALL HeapFree(void* heapWordAddress, void* block) {
    LibraryRelease(SheetOfHeap(heapWordAddress), block);
}

// The library's sources are ready when the sheet is made: nothing is left to open.
int32_t WKS_CALL StreamOpen(WksInputStream* /*stream*/) { return 1; }

int32_t WKS_CALL StreamRead(WksInputStream* stream, void* dest, uint32_t count) {
    wks_sheet* sheet = SheetOfStream(stream);
    return static_cast<int32_t>(ReadSource(&sheet->source, static_cast<uint8_t*>(dest), count));
}

// The library closes its own file with the sheet, after the core is done with the stream.
int32_t WKS_CALL StreamClose(WksInputStream* /*stream*/) { return 0; }

void* WKS_CALL TextAllocate(WksHostWord user, uint32_t /*flags*/, uint32_t size,
                            uint32_t /*reserved*/) {
    auto* sheet = reinterpret_cast<wks_sheet*>(user);
    char* text = ArenaAllocate(sheet, sheet->texts, size);
    if (text == nullptr) sheet->outOfMemory = true;
    sheet->lastText = text;
    sheet->lastTextSize = size;
    return text;
}

} // namespace

void BindServices(wks_sheet* sheet) {
    std::memset(&sheet->services, 0, sizeof(sheet->services));
    sheet->services.heap = sheet;
    sheet->services.Allocate = HeapAllocate;
    sheet->services.Free = HeapFree;
    sheet->services.AllocateZeroed = HeapAllocateZeroed;
    std::memset(&sheet->stream, 0, sizeof(sheet->stream));
    std::memcpy(sheet->stream.reserved0, &sheet, sizeof(sheet));
    sheet->stream.Open = StreamOpen;
    sheet->stream.Read = StreamRead;
    sheet->stream.Close = StreamClose;
}

WksTextAllocFn LibraryTextAllocator() { return TextAllocate; }

WksHostWord LibraryTextUser(wks_sheet* sheet) { return reinterpret_cast<WksHostWord>(sheet); }

void* LibraryAllocate(wks_sheet* sheet, size_t size) {
    void* block = sheet->allocator.allocate(sheet->allocator.user, size == 0 ? 1 : size);
    if (block == nullptr) sheet->outOfMemory = true;
    return block;
}

void LibraryRelease(wks_sheet* sheet, void* block) {
    if (block != nullptr) sheet->allocator.release(sheet->allocator.user, block);
}

} // namespace wks
