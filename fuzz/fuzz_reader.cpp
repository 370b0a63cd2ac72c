// Drives the whole interface on one input: the file is the input's front, and its last bytes
// say how the host misbehaves (short reads, a failing heap, text allocator or stream). The
// host checks every rule a module must keep with it, and any breach stops the run. The same
// file is then read through libwks, whose cells must be the module's, one for one.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"
#include "module_session.h"
#include "platform/platform.h"
#include "test_host.h"
#include "wks.h"
#include "wksreader.h"

extern "C" void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table);

namespace {

using namespace wkstest;

// The trailer's first byte: which faults the host shows. 0, the last byte of any file that
// ends with an end-of-file record, is a well-behaved host.
enum Fault : uint8_t {
    kReadPattern = 1 << 0,
    kFailAllocation = 1 << 1,
    kFailText = 1 << 2,
    kNegativeRead = 1 << 3,
    kFailOpen = 1 << 4,
    kReaderInfo = 1 << 5,
    kSecondOpen = 1 << 6,
    kLocale = 1 << 7,
};

// Read sizes a pattern may hold: up to the record buffer and a little past it.
constexpr uint32_t kMaxPatternRead = 24 * 1024;
constexpr size_t kMaxPatternLength = 8;

[[noreturn]] void Breach(const char* what) {
    std::fprintf(stderr, "host rule broken: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Breach(what);
}

// A cell as both faces give it: its place and its text.
struct PlacedText {
    uint32_t column;
    uint32_t row;
    bool hasText;
    std::string text;
    bool operator==(const PlacedText&) const = default;
};

// Reads one opened sheet to its end, checking each element and keeping its cells.
void ReadSheet(wkshost::ModuleSession& session, const TextRecorder& texts, size_t fileSize,
               std::vector<PlacedText>* cells) {
    // Each element after the column widths stands for at least one 4-byte record.
    const size_t limit = 1 + 256 + fileSize / 4 + 1;
    size_t delivered = 0;
    const auto check = [&](const WksOutputElement& element) {
        ++delivered;
        switch (element.kind) {
        case WKS_ELEMENT_SHEET_INFO: Check(delivered == 1, "sheet description not first"); break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            Check(element.column.index >= 1 && element.column.index <= 256, "column index");
            break;
        case WKS_ELEMENT_ROW_HEIGHT: break;
        case WKS_ELEMENT_CELL:
            Check(element.cell.column >= 1 && element.cell.column <= 256, "cell column");
            Check(element.cell.zero124 == 0 && element.cell.zero132 == 0, "cell zero fields");
            if (element.cell.text != nullptr) {
                Check(texts.gave(element.cell.text), "cell text not from the text allocator");
                Check(std::strlen(element.cell.text) < fileSize + 512, "cell text length");
            }
            cells->push_back({element.cell.column, element.cell.row, element.cell.text != nullptr,
                              element.cell.text != nullptr ? element.cell.text : ""});
            break;
        default: Breach("unknown element kind");
        }
    };
    WksOutputElement element;
    // One more than the file can hold is a breach, found as it is delivered.
    Check(session.read(element, check, limit + 1, 0xCC) == wkshost::ModuleSession::ReadEnd::Ended ||
              delivered <= limit,
          "more elements than the file can hold");
    WksOutputElement after;
    Check(session.api().ReadElement(session.sheet(), &after) == 1, "the end is not final");
}

// libwks's side: the file in memory, handed out in the reads the pattern gives, and an
// allocator that counts its blocks and may refuse one.
struct LibrarySource {
    const std::vector<uint8_t>* file;
    size_t offset;
    const std::vector<uint32_t>* pattern;
    size_t reads;
};

long LibraryRead(void* user, void* buffer, size_t size) {
    auto* source = static_cast<LibrarySource*>(user);
    size_t count = size;
    if (!source->pattern->empty()) {
        const uint32_t step = (*source->pattern)[source->reads++ % source->pattern->size()];
        if (step < count) count = step;
    }
    const size_t left = source->file->size() - source->offset;
    if (count > left) count = left;
    if (count > 0) std::memcpy(buffer, source->file->data() + source->offset, count);
    source->offset += count;
    return static_cast<long>(count);
}

struct LibraryHeap {
    uint32_t calls;
    uint32_t failAt; // 0: never
    long live;
};

void* LibraryAllocate(void* user, size_t size) {
    auto* heap = static_cast<LibraryHeap*>(user);
    if (++heap->calls == heap->failAt) return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr) ++heap->live;
    return block;
}

void LibraryRelease(void* user, void* block) {
    --static_cast<LibraryHeap*>(user)->live;
    std::free(block);
}

// The options every reading through libwks takes: the counting allocator and the locale's
// characters.
wks_options LibraryOptions(const wks_allocator* allocator, const char locale[3]) {
    wks_options options;
    wks_options_init(&options);
    options.allocator = allocator;
    options.currency = locale[0];
    options.thousands = locale[1];
    options.decimal = locale[2];
    return options;
}

PlacedText PlacedOf(const wks_cell& cell) {
    return {cell.column, cell.row, cell.text != nullptr, cell.text != nullptr ? cell.text : ""};
}

// The file read through libwks in parts of blocks of block records, one part after another,
// each cell with its block: the parts' cells merged block by block, and how the parts ended
// (all alike, or the check fails).
std::vector<PlacedText> ReadParts(const std::vector<uint8_t>& file,
                                  const std::vector<uint32_t>& pattern, const char locale[3],
                                  uint32_t count, uint32_t block, wks_status& end) {
    std::vector<std::pair<uint64_t, PlacedText>> placed;
    for (uint32_t index = 0; index < count; ++index) {
        LibrarySource source{&file, 0, &pattern, 0};
        LibraryHeap heap{0, 0, 0};
        const wks_allocator allocator{LibraryAllocate, LibraryRelease, &heap};
        wks_options options = LibraryOptions(&allocator, locale);
        options.part_count = count;
        options.part_index = index;
        options.part_block = block;
        wks_sheet* sheet = nullptr;
        const wks_status opened = wks_open_read(LibraryRead, &source, &options, &sheet);
        wks_status ended = opened;
        if (opened == WKS_OK || opened == WKS_EMPTY_SHEET) {
            wks_cell cell;
            uint64_t last = 0;
            while ((ended = wks_next_cell(sheet, &cell)) == WKS_OK) {
                const uint64_t at = wks_cell_block(sheet);
                Check(at % count == index && at >= last, "libwks: a part's cell of another block");
                last = at;
                placed.push_back({at, PlacedOf(cell)});
            }
            wks_close(sheet);
        }
        Check(heap.live == 0, "libwks: a part lost a block");
        Check(index == 0 || ended == end, "libwks: parts that end otherwise");
        end = ended;
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PlacedText> cells;
    for (auto& [at, cell] : placed) cells.push_back(std::move(cell));
    return cells;
}

// Reads the file through libwks, checking its statuses and its blocks, and, when compare is
// set, holds its cells against the module's. A library source reads on until its buffer is
// full, where the module takes what one read gives: the module's cells are the reference
// only when its host gave it whole reads and everything it asked for.
void CheckLibrary(const std::vector<uint8_t>& file, const std::vector<uint32_t>& pattern,
                  uint32_t failAllocation, const char locale[3], bool compare, bool moduleOpened,
                  const std::vector<PlacedText>& moduleCells) {
    LibrarySource source{&file, 0, &pattern, 0};
    LibraryHeap heap{0, failAllocation, 0};
    const wks_allocator allocator{LibraryAllocate, LibraryRelease, &heap};
    const wks_options options = LibraryOptions(&allocator, locale);
    wks_sheet* sheet = nullptr;
    const wks_status opened = wks_open_read(LibraryRead, &source, &options, &sheet);
    std::vector<PlacedText> cells;
    wks_status end = opened;
    if (opened == WKS_OK || opened == WKS_EMPTY_SHEET) {
        Check(sheet != nullptr, "libwks: an open sheet is null");
        wks_cell cell;
        // Each style number's record, with its format as first seen: one record per
        // number, unchanged while the sheet is open.
        std::map<uint32_t, std::pair<const wks_style*, int32_t>> styles;
        while ((end = wks_next_cell(sheet, &cell)) == WKS_OK) {
            Check(cell.text == nullptr || std::strlen(cell.text) == cell.text_length,
                  "libwks: text length");
            Check(cell.style != nullptr, "libwks: a null style");
            const auto [at, added] = styles.try_emplace(
                cell.style->number, std::make_pair(cell.style, cell.style->format_code));
            Check(added || (at->second.first == cell.style &&
                            at->second.second == cell.style->format_code),
                  "libwks: a style number's record moved or changed");
            cells.push_back(PlacedOf(cell));
        }
        Check(wks_next_cell(sheet, &cell) == end, "libwks: the end is not final");
        for (const auto& [number, first] : styles) {
            Check(first.first->number == number && first.first->format_code == first.second,
                  "libwks: a style record changed before wks_close");
        }
        Check(opened != WKS_EMPTY_SHEET || cells.empty(), "libwks: cells in an empty sheet");
        wks_close(sheet);
    } else {
        Check(sheet == nullptr, "libwks: a failed open gives a sheet");
    }
    Check(heap.live == 0, "libwks: a block was lost");
    if (failAllocation != 0 && heap.calls >= failAllocation) {
        Check(end == WKS_OUT_OF_MEMORY, "libwks: a refused allocation not reported");
        return;
    }
    Check(end != WKS_OUT_OF_MEMORY && end != WKS_IO_ERROR && end != WKS_BAD_ARGUMENT,
          "libwks: a failure with a sound allocator and stream");
    if (opened == WKS_OK || opened == WKS_EMPTY_SHEET) {
        // In parts, of a count and a block the file's size picks: the same cells in order.
        wks_status partsEnd = WKS_OK;
        const auto count = static_cast<uint32_t>(2 + file.size() % 3);
        const auto block = static_cast<uint32_t>(1 + file.size() / 3 % 4);
        Check(ReadParts(file, pattern, locale, count, block, partsEnd) == cells,
              "libwks: the parts' cells are not the whole reading's");
        Check(partsEnd == end, "libwks: the parts end otherwise than the whole reading");
    }
    if (!compare) return;
    if (moduleOpened) {
        Check(opened == WKS_OK || opened == WKS_EMPTY_SHEET,
              "libwks refuses what the module opens");
        Check(cells == moduleCells, "libwks's cells differ from the module's");
    } else {
        Check(opened == WKS_NOT_WORKS_SHEET || opened == WKS_EMPTY_SHEET,
              "libwks opens what the module refuses");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint8_t faults = input.ConsumeIntegral<uint8_t>();

    std::vector<uint32_t> pattern;
    if (faults & kReadPattern) {
        const size_t length = input.ConsumeIntegralInRange<size_t>(1, kMaxPatternLength);
        for (size_t i = 0; i < length; ++i) {
            pattern.push_back(input.ConsumeIntegralInRange<uint32_t>(0, kMaxPatternRead));
        }
    }
    const uint32_t failAllocation =
        faults & kFailAllocation ? input.ConsumeIntegralInRange<uint32_t>(1, 300) : 0;
    const uint32_t failText =
        faults & kFailText ? input.ConsumeIntegralInRange<uint32_t>(1, 300) : 0;
    const uint32_t negativeRead =
        faults & kNegativeRead ? input.ConsumeIntegralInRange<uint32_t>(1, 8) : 0;
    FakePlatform::reset();
    char locale[3] = {};
    if (faults & kLocale) {
        const char* const keys[3] = {wks::kCurrencyKey, wks::kThousandsKey, wks::kDecimalKey};
        // Each a one-character setting; never NUL, which no profile text can start with.
        for (int i = 0; i < 3; ++i) {
            const int character = input.ConsumeIntegralInRange<int>(1, 255);
            locale[i] = static_cast<char>(character);
            FakePlatform::setProfile(keys[i], std::string(1, locale[i]));
        }
    }
    const std::vector<uint8_t> file = input.ConsumeRemainingBytes<uint8_t>();

    WksReaderInterface api{};
    tprGetSSReaderInterface(&api);
    TestHeap heap;
    MemoryStream stream(file);
    TextRecorder texts;
    if (!pattern.empty()) stream.setReadPattern(pattern);
    heap.failAllocationAt(failAllocation);
    texts.failAt(failText);
    stream.negativeReadAt(negativeRead);
    stream.failOpen((faults & kFailOpen) != 0);

    std::vector<PlacedText> moduleCells;
    bool moduleOpened = false;
    {
        wkshost::ModuleSession session(api);
        if (session.create(stream.stream(), heap.services())) {
            WksReaderInfo info{};
            if (faults & kReaderInfo) api.InitReaderInfo(session.instance(), &info, nullptr);
            const int opens = faults & kSecondOpen ? 2 : 1;
            for (int i = 0; i < opens; ++i) {
                if (!session.open(texts.user(), texts.function())) continue;
                std::vector<PlacedText> cells;
                ReadSheet(session, texts, file.size(), &cells);
                if (i == 0) {
                    moduleOpened = true;
                    moduleCells = std::move(cells);
                }
                Check(session.close() == 0, "CloseSheet result");
            }
        }
    }
    Check(heap.liveBlocks() == 0, "a heap block was lost");
    Check(heap.badFrees() == 0, "a block freed that the heap never gave (a text among them)");
    Check(texts.badCalls() == 0, "text allocator called against its rules");
    Check(stream.opens() == stream.closes(), "stream opened and closed unevenly");
    const bool soundModuleHost =
        (faults & (kReadPattern | kFailAllocation | kFailText | kNegativeRead | kFailOpen)) == 0;
    CheckLibrary(file, pattern, failAllocation, locale, soundModuleHost, moduleOpened, moduleCells);
    return 0;
}
