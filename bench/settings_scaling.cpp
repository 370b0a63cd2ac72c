// How the cost of a sheet grows with its settings: the cost of one cell with 10, 10,000 and
// 60,000 styles (each cell finds its style, each style its font), and the time to open
// files of 10 MB and 100 MB of settings records. Both should be flat: a cell costs the
// same however many styles there are, and a megabyte of settings the same in a large file
// as in a small one.
//
//   wks_settings_scaling [--smoke]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_host.h"
#include "module_session.h"
#include "wks_writer.h"
#include "wksreader.h"

extern "C" void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table);

namespace {

using wkstest::WksWriter;
using Clock = std::chrono::steady_clock;

// Fonts a style names are spread over this many; more styles than fonts, as in real files.
constexpr uint32_t kMaxFonts = 1000;
// Cells name the styles in turn (stride 1), or far apart in memory: consecutive cells
// name styles this many numbers apart (a prime, so every style is still named), which
// shows what the cache adds to a lookup that is one step either way.
constexpr uint32_t kScatteredStride = 7919;

// Records in a file, by their framing.
size_t RecordCount(const std::vector<uint8_t>& file) {
    size_t count = 0;
    for (size_t at = 0; file.size() - at >= 4; ++count)
        at += 4 + (file[at + 2] | file[at + 3] << 8);
    return count;
}

struct Timing {
    double seconds = 1e30;
    size_t peakHeapBytes = 0;
};

// The heap a host gives, or one that refuses every block of 128 bytes or more after the
// instance and the sheet: the lookup indexes cannot grow past their first block, so
// lookups walk the lists as they did before there were indexes. Entries are smaller.
class BenchHeap {
  public:
    explicit BenchHeap(bool refuseIndexes) : refuse_(refuseIndexes) {}
    WksHostServices* services() { return frame_.services(); }
    size_t peakBytes() const { return inner_.peakBytes(); }

    // The frame's calls.
    void* allocate(size_t size, bool zeroed) {
        if (!zeroed && refuse_ && ++calls_ > kSheetBlocks && size >= kRefusedSize) return nullptr;
        return inner_.allocate(size, zeroed);
    }
    void release(void* block) { inner_.release(block); }

  private:
    static constexpr uint32_t kRefusedSize = 128;
    static constexpr uint32_t kSheetBlocks = 2;
    wksbench::MallocHeap inner_;
    wkshost::HeapFrame<BenchHeap> frame_{this};
    bool refuse_;
    uint32_t calls_ = 0;
};

// Opens, reads to the end and closes the file, best of reps runs.
Timing ReadWhole(const std::vector<uint8_t>& file, int reps, uint64_t* elementsOut,
                 bool walk = false) {
    WksReaderInterface api{};
    tprGetSSReaderInterface(&api);
    Timing best;
    for (int r = 0; r < reps; ++r) {
        BenchHeap heap(walk);
        wksbench::MemoryStream stream(file);
        wksbench::BumpTextArena texts;
        const Clock::time_point start = Clock::now();
        uint64_t elements = 0;
        {
            wkshost::ModuleSession session(api);
            session.create(stream.stream(), heap.services());
            if (session.open(texts.user(), texts.function())) {
                WksOutputElement element;
                session.read(element, [&](const WksOutputElement&) { ++elements; });
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best.seconds = std::min(best.seconds, seconds);
        best.peakHeapBytes = heap.peakBytes();
        if (elementsOut != nullptr) *elementsOut = elements;
    }
    return best;
}

// A sheet of the given number of styles over their fonts, then cells that name them in turn.
std::vector<uint8_t> StyledSheet(uint32_t styles, uint32_t cells, bool numbers, uint32_t stride) {
    WksWriter w;
    w.version(4);
    const uint32_t fonts = std::min(styles, kMaxFonts);
    for (uint32_t f = 0; f < fonts; ++f) w.font(static_cast<uint8_t>(f), "Face", 0x22, 20);
    for (uint32_t s = 0; s < styles; ++s) {
        WksWriter::Style style;
        style.format = static_cast<uint8_t>(s % 5 | 2u << 5);
        style.fontNumber = (s * 31) % fonts;
        style.shading = s & 0x1FFF;
        w.style(style);
    }
    uint32_t style = 0;
    for (uint32_t c = 0; c < cells; ++c) {
        if (numbers) {
            w.number(c % 200, c / 200, style, c * 0.75);
        } else {
            w.blank(c % 200, c / 200, style);
        }
        style = (style + stride) % styles;
    }
    w.endOfFile();
    return w.build();
}

// About megabytes of settings records of every kind the open keeps or applies, in turn.
std::vector<uint8_t> SettingsFile(size_t megabytes) {
    const size_t target = megabytes << 20;
    WksWriter w;
    w.version(4);
    uint32_t n = 0;
    while (w.bytes().size() < target) {
        WksWriter::Style style;
        style.format = static_cast<uint8_t>(n % 15);
        style.fontNumber = n / 4; // the font the last font record made
        w.font(static_cast<uint8_t>(n), "Settings face", 0x22, 24)
            .style(style)
            .rowHeight(n & 0x7FFF, 250 + (n & 63))
            .columnWidth(n & 255, 900 + (n & 127))
            .pageSetup(n & 0xFFF, 1000, 1100, 1200, n & 1)
            .sheetFlags(n & 1, 0, 1)
            .defaultRowHeight(240 + (n & 7));
        n += 4;
    }
    w.blank(0, 0, 0).endOfFile();
    return w.build();
}

void PerCellCost(uint32_t cells, int reps) {
    std::printf(
        "Cost of one cell (best of %d runs of %u cells, less the same sheet without them)\n", reps,
        cells);
    std::printf("%-8s %-12s %8s %14s %14s\n", "cells", "styles named", "styles", "ns per cell",
                "vs 10 styles");
    for (uint32_t stride : {1u, kScatteredStride}) {
        for (bool numbers : {false, true}) {
            double base = 0;
            for (uint32_t styles : {10u, 10000u, 60000u}) {
                const double withCells =
                    ReadWhole(StyledSheet(styles, cells, numbers, stride), reps, nullptr).seconds;
                const double without =
                    ReadWhole(StyledSheet(styles, 0, numbers, stride), reps, nullptr).seconds;
                const double perCell = (withCells - without) / cells * 1e9;
                if (styles == 10) base = perCell;
                std::printf("%-8s %-12s %8u %14.1f %13.1f%%\n", numbers ? "number" : "blank",
                            stride == 1 ? "in turn" : "scattered", styles, perCell,
                            (perCell / base - 1) * 100);
            }
        }
    }
    // For comparison, the walk the indexes replaced, on fewer cells since each walks.
    const uint32_t walked = std::max(cells / 100, 100u);
    double base = 0;
    for (uint32_t styles : {10u, 10000u}) {
        const double withCells =
            ReadWhole(StyledSheet(styles, walked, false, 1), reps, nullptr, true).seconds;
        const double without =
            ReadWhole(StyledSheet(styles, 0, false, 1), reps, nullptr, true).seconds;
        const double perCell = (withCells - without) / walked * 1e9;
        if (styles == 10) base = perCell;
        std::printf("%-8s %-12s %8u %14.1f %13.1f%%   (no index: the list walked)\n", "blank",
                    "in turn", styles, perCell, (perCell / base - 1) * 100);
    }
}

void SettingsTime(const std::vector<size_t>& sizes, int reps) {
    std::printf("\nOpening files of settings records (best of %d runs; open, read, close)\n", reps);
    std::printf("%8s %10s %12s %12s %14s\n", "MB", "records", "seconds", "ns per byte",
                "peak heap MB");
    for (size_t megabytes : sizes) {
        const std::vector<uint8_t> file = SettingsFile(megabytes);
        uint64_t elements = 0;
        const Timing t = ReadWhole(file, reps, &elements);
        std::printf("%8zu %10llu %12.3f %12.2f %14.1f\n", megabytes,
                    static_cast<unsigned long long>(RecordCount(file)), t.seconds,
                    t.seconds / static_cast<double>(file.size()) * 1e9,
                    static_cast<double>(t.peakHeapBytes) / (1 << 20));
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    if (smoke) {
        PerCellCost(1000, 1);
        SettingsTime({1}, 1);
    } else {
        PerCellCost(2000000, 5);
        SettingsTime({10, 100}, 3);
    }
    return 0;
}
