// The full-path benchmark: the module reading whole sheets against the floor of walking the
// same records and converting their numbers, and the module's formatter against one that
// follows the format strings literally with snprintf. Every figure is the median of
// interleaved repetitions.
//
//   wks_full_path_bench [--cells N] [--reps N] [--smoke] [--profile SHEET]
//
// --profile reads only the named sheet through the module, with no timing, for a profiler
// to count.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "baseline_formatter.h"
#include "bench_host.h"
#include "floor.h"
#include "format/render_value.h"
#include "interface/reader_interface.h"
#include "median.h"
#include "module_session.h"
#include "resources/month_table.h"
#include "sheet_generators.h"

namespace wksbench {
namespace {

// Settings of one run, filled by ParseOptions on top of these defaults. The scaling sizes stand
// apart from cells, so --cells changes the per-sheet table and leaves the growth table as it is.
struct Options {
    uint32_t cells = 100000;
    // Samples per measure. With an odd count such as 15 the median is a real sample, the eighth in
    // sorted order; an even count averages the middle two.
    uint32_t reps = 15;
    // Work per sample in the scaling runs: a small sheet is read as often as it takes to
    // reach this many cells, so every size is timed over the same amount of work.
    uint32_t cellsPerSample = 1000000;
    // Must be in ascending order: Run takes the first size as the base for the growth column and
    // the last as the far end of the growth goal.
    std::vector<uint32_t> scaling = {10000, 100000, 1000000};
    // Empty means a timing run; otherwise Run hands over to Profile before anything is checked or
    // timed.
    std::string profile;
};

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping work whose result nobody reads.
volatile uint32_t gSink;

// ---- the module's full path ----

struct ModuleRun {
    // Compared with the sheet's own cell count, so a read that fails or stops early shows up as a
    // mismatch.
    uint32_t cells = 0;
    size_t heapHeld = 0; // module heap in use just before CloseSheet
    size_t heapPeak = 0;
    size_t heapAfter = 0; // after CloseSheet and DestroyInstance
    size_t textBytes = 0; // handed to the host by the text allocator
    size_t textCalls = 0;
};

// Reads whole sheets through the module's function table. The table and the heap are set up once
// and shared by all reads, so a timed read covers the session from create to destroy and not the
// table lookup.
class ModuleReader {
  public:
    ModuleReader() { tprGetSSReaderInterface(&api_); }

    ModuleRun read(MemoryStream& stream, BumpTextArena& texts) {
        ModuleRun run;
        // Drops the previous run's texts but keeps their chunks, so once warmed up a read of the
        // same sheet gets its text memory without new chunks. It also starts the byte and call
        // counts below from zero.
        texts.reset();
        {
            // The session lives in its own block so that it ends before heapAfter is taken below.
            // Moving that reading inside the block would count memory the module still holds for
            // the open sheet.
            wkshost::ModuleSession session(api_);
            session.create(stream.stream(), heap_.services());
            // When the open fails, run keeps zero cells and zero heapHeld, and the caller sees the
            // failure through the cell count.
            if (session.open(texts.user(), texts.function())) {
                WksOutputElement element;
                uint32_t sum = 0;
                session.read(element, [&](const WksOutputElement& e) {
                    if (e.kind != WKS_ELEMENT_CELL) return;
                    ++run.cells;
                    // Folds the text's address, not its characters, into a sum for gSink: enough
                    // to make each cell's result count as used, without adding the cost of reading
                    // the text to the module's time.
                    sum += static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.cell.text));
                });
                gSink = sum;
                // Has to be read while the session is still open; afterwards the sheet's memory is
                // released.
                run.heapHeld = heap_.liveBytes();
            }
        }
        run.heapPeak = heap_.peakBytes();
        run.heapAfter = heap_.liveBytes();
        run.textBytes = texts.usedBytes();
        run.textCalls = texts.calls();
        return run;
    }

  private:
    WksReaderInterface api_{};
    MallocHeap heap_;
};

// ---- the formatters over a sheet's values ----

struct Locale {
    // Slot 0 is an empty string and the months follow from slot 1, so a month number from 1 to 12
    // indexes the table directly.
    const char* names[13];
    wks::FormatLocale locale;
    // The locale keeps a pointer to names, which is filled in just after. A copy of this struct
    // would still point at the first one's table, so it has to stay in place while any
    // FormatLocale taken from it is in use.
    Locale() : locale{'$', ',', '.', "AM", "PM", names} {
        names[0] = "";
        for (uint32_t i = 0; i < wks::kMonthCount; ++i) names[i + 1] = wks::kBuiltInMonthNames[i];
    }
};

using Renderer = wks::RenderedValue (*)(const wks::FormatLocale&, int32_t, uint32_t, double,
                                        int32_t, char*);

// Runs either formatter over the same cases through the same kind of function pointer, so the call
// overhead is equal on both sides. Each text overwrites the last; the summed lengths are returned
// for the caller to put in gSink, which keeps the calls from being dropped.
uint32_t RenderAll(Renderer render, const wks::FormatLocale& locale,
                   const std::vector<FormatCase>& cases) {
    char text[wks::kFormatBufferSize];
    uint32_t sum = 0;
    for (const FormatCase& c : cases) {
        sum += render(locale, c.code, c.decimals, c.value, c.width, text).length;
    }
    return sum;
}

// Texts on which the two formatters disagree; both should give the same bytes.
struct Disagreement {
    uint32_t count = 0;
    std::string first;
};

// Formats every case with both formatters and counts those that differ in length, red flag or
// bytes. Only the first difference is written out, which keeps the report short when many cases
// fail alike.
Disagreement Compare(const wks::FormatLocale& locale, const std::vector<FormatCase>& cases) {
    Disagreement d;
    char a[wks::kFormatBufferSize];
    char b[wks::kFormatBufferSize];
    for (const FormatCase& c : cases) {
        const wks::RenderedValue ra =
            wks::RenderCellValue(locale, c.code, c.decimals, c.value, c.width, a);
        const wks::RenderedValue rb =
            BaselineRender(locale, c.code, c.decimals, c.value, c.width, b);
        // The length test comes first, so memcmp runs on lengths known to be equal and stays
        // within what both formatters wrote.
        if (ra.length == rb.length && ra.turnRed == rb.turnRed &&
            std::memcmp(a, b, ra.length) == 0) {
            continue;
        }
        if (d.count++ == 0) {
            char line[1200];
            // The texts are printed by length, so they need no terminator, and snprintf cuts the
            // line if it would overrun the buffer.
            std::snprintf(
                line, sizeof(line),
                "code %d, decimals %u, value %.17g, width %d: module \"%.*s\", baseline \"%.*s\"",
                c.code, c.decimals, c.value, c.width, static_cast<int>(ra.length), a,
                static_cast<int>(rb.length), b);
            d.first = line;
        }
    }
    return d;
}

// ---- measurements ----

// One thing to time: a body run `inner` times per sample, its samples in seconds.
struct Measure {
    std::function<void()> body;
    uint32_t inner = 1;
    std::vector<double> samples;

    // Needs at least one sample; ParseOptions raises a repetition count of 0 to 1 for this reason
    // among others. Median sorts its own copy, so samples keeps its order.
    double median() const { return Median(samples); }
};

// Runs every measure once per repetition, the order turned by one each time, so that a
// change in the machine's load falls on all of them alike.
void RunInterleaved(std::vector<Measure*>& measures, uint32_t reps) {
    for (Measure* m : measures) m->body(); // warm caches, arenas and page tables
    for (uint32_t rep = 0; rep < reps; ++rep) {
        for (size_t k = 0; k < measures.size(); ++k) {
            // With four measures, repetition 0 runs 0, 1, 2, 3 and repetition 1 runs 1, 2, 3, 0,
            // so no measure always follows the same point in the cycle.
            Measure* m = measures[(k + rep) % measures.size()];
            const Clock::time_point start = Clock::now();
            for (uint32_t i = 0; i < m->inner; ++i) m->body();
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            // Divided by inner, a sample is the time of one run of the body. A 10,000-cell sheet
            // read 100 times per sample therefore compares directly with a 1,000,000-cell sheet
            // read once.
            m->samples.push_back(elapsed.count() / m->inner);
        }
    }
}

// One sheet with its stream, its checks and its four measures. Run creates these on the heap
// because the measures' bodies capture the pointer, and RunInterleaved holds pointers to the
// measures inside.
struct SheetBench {
    // Must stay declared before stream, which is built from sheet.bytes; members are initialised
    // in order of declaration. The bytes must not be resized or moved afterwards.
    GeneratedSheet sheet;
    MemoryStream stream;
    ModuleRun check;
    Disagreement disagreement;
    Measure module, floor, formatter, baseline;

    explicit SheetBench(GeneratedSheet s) : sheet(std::move(s)), stream(sheet.bytes) {}
};

// Nanoseconds per item: 0.002 s over 100,000 cells gives 20. A count of zero gives 0 instead of a
// division by zero.
double Ns(double seconds, size_t count) { return count == 0 ? 0 : seconds * 1e9 / count; }

// Arguments apply from left to right, so "--smoke --cells 500" reads 500 cells while "--cells 500
// --smoke" goes back to 2000. An unknown argument, or a last one lacking its value, prints the
// usage and returns false.
bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            options->cells = 2000;
            options->reps = 1;
            options->cellsPerSample = 4000;
            options->scaling = {500, 1000, 4000};
        } else if (arg == "--profile" && i + 1 < argc) {
            options->profile = argv[++i];
        } else if (arg == "--cells" && i + 1 < argc) {
            options->cells = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--reps" && i + 1 < argc) {
            options->reps = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: %s [--cells N] [--reps N] [--smoke] [--profile SHEET]\n",
                         argv[0]);
            return false;
        }
    }
    // strtoul gives 0 for text that is not a number, so this also turns such a value into 1. Zero
    // repetitions would leave Median without samples.
    if (options->cells == 0) options->cells = 1;
    if (options->reps == 0) options->reps = 1;
    return true;
}

// Declared here because Run calls it ahead of its definition.
int Profile(const Options& options, const std::vector<SheetBench*>& sheets);

int Run(const Options& options) {
    const Locale locale;
    // A copy that still points at the month names inside locale, so locale must outlive it.
    wks::FormatLocale continental = locale.locale;
    continental.currencyChar = static_cast<char>(0x80); // the euro sign of the Western code page
    continental.thousandsChar = '.';
    continental.decimalChar = ',';
    continental.amText = "vorm.";
    continental.pmText = "nachm.";
    ModuleReader reader;
    BumpTextArena texts;

    std::vector<SheetBench*> sheets;
    // The mixed sheet has to come first: the goals below take it from sheets.front().
    sheets.push_back(new SheetBench(MixedSheet(options.cells)));
    for (Family family : kAllFamilies)
        sheets.push_back(new SheetBench(NumberSheet(family, options.cells)));
    sheets.push_back(new SheetBench(TextSheet(options.cells)));

    if (!options.profile.empty()) {
        const int status = Profile(options, sheets);
        for (SheetBench* s : sheets) delete s;
        return status;
    }

    bool complete = true;
    std::vector<Measure*> measures;
    for (SheetBench* s : sheets) {
        // An untimed read that checks delivery before any measuring. A short count is reported and
        // makes the exit status 1, but the tables are still printed.
        s->check = reader.read(s->stream, texts);
        if (s->check.cells != s->sheet.cells) {
            std::printf("error: %s sheet: the module delivered %u of %u cells\n",
                        s->sheet.name.c_str(), s->check.cells, s->sheet.cells);
            complete = false;
        }
        s->disagreement = Compare(locale.locale, s->sheet.cases);
        // The separators and designators of a continental locale take the other roads
        // through grouping and the decimal character.
        if (s->disagreement.count == 0) s->disagreement = Compare(continental, s->sheet.cases);
        // The bodies hold reader, texts and locale by reference, so they may run only while this
        // function's locals exist.
        s->module.body = [s, &reader, &texts] { reader.read(s->stream, texts); };
        s->floor.body = [s, &texts] {
            // Reset inside the timed body, as ModuleReader::read does for itself, so module and
            // floor both pay for it.
            texts.reset();
            gSink = ReadFloor(s->sheet, s->stream, texts).checksum;
        };
        s->formatter.body = [s, &locale] {
            gSink = RenderAll(&wks::RenderCellValue, locale.locale, s->sheet.cases);
        };
        s->baseline.body = [s, &locale] {
            gSink = RenderAll(&BaselineRender, locale.locale, s->sheet.cases);
        };
        measures.insert(measures.end(), {&s->module, &s->floor, &s->formatter, &s->baseline});
    }

    std::vector<SheetBench*> scaled;
    std::vector<Measure*> scaleMeasures;
    for (uint32_t size : options.scaling) {
        auto* s = new SheetBench(MixedSheet(size));
        s->check = reader.read(s->stream, texts);
        s->module.body = [s, &reader, &texts] { reader.read(s->stream, texts); };
        // By default 10,000 cells are read 100 times per sample, 100,000 ten times and 1,000,000
        // once. The lower bound of 1 covers a size above cellsPerSample, where the division gives
        // 0.
        s->module.inner = std::max<uint32_t>(1, options.cellsPerSample / size);
        s->floor.body = [s, &texts] {
            texts.reset();
            gSink = ReadFloor(s->sheet, s->stream, texts).checksum;
        };
        s->floor.inner = s->module.inner;
        scaleMeasures.insert(scaleMeasures.end(), {&s->module, &s->floor});
        scaled.push_back(s);
    }

    RunInterleaved(measures, options.reps);
    // The sizes are rotated among themselves in a separate pass, so growth is judged from samples
    // taken close together in time.
    RunInterleaved(scaleMeasures, options.reps);

    std::printf(
        "Full path and formatter, %u cells a sheet, median of %u interleaved repetitions\n\n",
        options.cells, options.reps);
    std::printf("| sheet | module ns/cell | Mcells/s | MB/s | floor ns/cell | module/floor | "
                "formatter ns/value | snprintf baseline ns/value | baseline/module |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const SheetBench* s : sheets) {
        const size_t cells = s->sheet.cells;
        const size_t values = s->sheet.cases.size();
        const double module = s->module.median();
        const double floor = s->floor.median();
        const double formatter = s->formatter.median();
        const double baseline = s->baseline.median();
        // The medians are seconds per whole sheet, so 100,000 cells in 0.002 s come out as 50
        // Mcells/s. MB here means a million bytes.
        std::printf("| %s | %.1f | %.2f | %.1f | %.1f | %.2f |", s->sheet.name.c_str(),
                    Ns(module, cells), cells / module / 1e6, s->sheet.bytes.size() / module / 1e6,
                    Ns(floor, cells), module / floor);
        // A sheet without numeric cases has nothing to format, so its formatter columns get dashes
        // instead of a ratio of two empty loops.
        if (values != 0) {
            std::printf(" %.1f | %.1f | %.2f |\n", Ns(formatter, values), Ns(baseline, values),
                        baseline / formatter);
        } else {
            std::printf(" - | - | - |\n");
        }
    }

    std::printf("\nHow cost grows (the mixed sheet)\n\n");
    std::printf("| cells | module ns/cell | vs smallest | floor ns/cell | module heap held | "
                "heap after close | texts handed out | text allocations |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    const double smallest = Ns(scaled.front()->module.median(), scaled.front()->sheet.cells);
    for (const SheetBench* s : scaled) {
        const double perCell = Ns(s->module.median(), s->sheet.cells);
        // Heap and text figures come from the untimed check read of each size, not from the timed
        // repetitions.
        std::printf("| %u | %.1f | %.3f | %.1f | %zu B | %zu B | %zu B | %zu |\n", s->sheet.cells,
                    perCell, perCell / smallest, Ns(s->floor.median(), s->sheet.cells),
                    s->check.heapHeld, s->check.heapAfter, s->check.textBytes, s->check.textCalls);
        // The scaling sheets' cell counts are checked here, after timing; a mismatch prints no
        // message of its own but still makes the exit status 1.
        if (s->check.cells != s->sheet.cells) complete = false;
    }

    // The goals the module is held to, as ratios of this one run.
    std::printf("\nGoals, from this run:\n");
    const SheetBench* mixed = sheets.front();
    const double mixedRatio = mixed->module.median() / mixed->floor.median();
    std::printf("  mixed sheet, module / floor: %.2f (goal: at most 1.25) %s\n", mixedRatio,
                mixedRatio <= 1.25 ? "met" : "NOT MET");
    for (const SheetBench* s : sheets) {
        const std::string& name = s->sheet.name;
        if (name == "searched fractions") {
            const double ratio = s->module.median() / s->floor.median();
            std::printf("  searched fractions sheet, module / floor: %.2f (goal: at most 3) %s\n",
                        ratio, ratio <= 3.0 ? "met" : "NOT MET");
        }
        // Sheets are picked by the name their generator gives them, so a renamed family would
        // silently drop out of the goals.
        if (name != "fixed" && name != "scientific" && name != "percent" && name != "currency" &&
            name != "thousands") {
            continue;
        }
        // Here a larger ratio is better, the baseline being on top; in the module / floor goals a
        // smaller one is.
        const double ratio = s->baseline.median() / s->formatter.median();
        std::printf("  %s sheet, baseline / module formatter: %.2f (goal: at least 3) %s\n",
                    name.c_str(), ratio, ratio >= 3.0 ? "met" : "NOT MET");
    }
    const double growth = Ns(scaled.back()->module.median(), scaled.back()->sheet.cells) / smallest;
    std::printf("  per-cell cost, %u cells / %u cells: %.3f (goal: at most 1.10) %s\n",
                scaled.back()->sheet.cells, scaled.front()->sheet.cells, growth,
                growth <= 1.10 ? "met" : "NOT MET");

    std::printf("\nFormatter cross-check (module against baseline, every value of every sheet, in "
                "two locales):\n");
    uint32_t disagreements = 0;
    for (const SheetBench* s : sheets) {
        // The count belongs to one locale: the continental comparison ran only where the first one
        // found no difference.
        if (s->disagreement.count == 0) continue;
        disagreements += s->disagreement.count;
        std::printf("  %s: %u texts differ; first: %s\n", s->sheet.name.c_str(),
                    s->disagreement.count, s->disagreement.first.c_str());
    }
    if (disagreements == 0) std::printf("  all texts agree\n");

    for (SheetBench* s : sheets) delete s;
    for (SheetBench* s : scaled) delete s;
    // Missed goals and differing texts are printed but leave the status alone; it depends on
    // whether every cell was delivered.
    return complete ? 0 : 1;
}

// Reads the first sheet with the given name reps times, using a reader and text arena of its own.
// The sheets are already generated by then, so a profile of the whole process includes that work
// too.
int Profile(const Options& options, const std::vector<SheetBench*>& sheets) {
    ModuleReader reader;
    BumpTextArena texts;
    for (SheetBench* s : sheets) {
        if (s->sheet.name != options.profile) continue;
        for (uint32_t rep = 0; rep < options.reps; ++rep) reader.read(s->stream, texts);
        return 0;
    }
    std::fprintf(stderr, "no sheet named %s\n", options.profile.c_str());
    return 2;
}

} // namespace
} // namespace wksbench

int main(int argc, char** argv) {
    wksbench::Options options;
    // Exit status 2 means bad usage here, and also an unknown sheet name from Profile.
    if (!wksbench::ParseOptions(argc, argv, &options)) return 2;
    return wksbench::Run(options);
}
