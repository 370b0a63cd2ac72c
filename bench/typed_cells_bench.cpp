// libwks's typed cells against the module's full path on the mixed sheet: both as they ship,
// the module loaded from its file and driven through its interface table with the lean host,
// libwks linked as the shared library and read with wks_open_read and wks_next_cell over
// every cell. Other builds' modules can be named to be timed in the same run, so that two
// versions of the module are compared under the same load. Every figure is the median of
// interleaved repetitions.
//
//   wks_typed_cells_bench [--cells N] [--reps N] [--module FILE]... [--smoke]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_host.h"
#include "median.h"
#include "module_loader.h"
#include "module_session.h"
#include "sheet_generators.h"
#include "wks.h"

namespace wksbench {
namespace {

struct Options {
    uint32_t cells = 100000;
    uint32_t reps = 15;
    std::vector<std::string> modules = {WKS_BENCH_MODULE};
};

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping work whose result nobody reads.
volatile uintptr_t gSink;

// One module file, loaded once and read whole with the benchmarks' lean host.
class LoadedModule {
  public:
    explicit LoadedModule(std::string path) : path_(std::move(path)) {
        std::string error;
        loaded_ = module_.load(path_, error);
    }

    bool loaded() const { return loaded_; }
    const std::string& path() const { return path_; }

    // The cells delivered.
    uint32_t read(MemoryStream& stream, BumpTextArena& texts) {
        texts.reset();
        uint32_t cells = 0;
        wkshost::ModuleSession session(module_.api());
        session.create(stream.stream(), heap_.services());
        if (session.open(texts.user(), texts.function())) {
            WksOutputElement element;
            uintptr_t sum = 0;
            session.read(element, [&](const WksOutputElement& e) {
                if (e.kind != WKS_ELEMENT_CELL) return;
                ++cells;
                sum += reinterpret_cast<uintptr_t>(e.cell.text);
            });
            gSink = sum;
        }
        return cells;
    }

  private:
    std::string path_;
    wkshost::ReaderModule module_;
    bool loaded_ = false;
    MallocHeap heap_;
};

struct MemorySource {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

long ReadMemory(void* user, void* buffer, size_t size) {
    auto* source = static_cast<MemorySource*>(user);
    const size_t left = source->bytes->size() - source->position;
    const size_t n = size < left ? size : left;
    std::memcpy(buffer, source->bytes->data() + source->position, n);
    source->position += n;
    return static_cast<long>(n);
}

// The sheet through libwks with the given flags (0: the default options); the cells
// delivered.
uint32_t ReadTyped(const std::vector<uint8_t>& bytes, uint32_t flags) {
    MemorySource source{&bytes, 0};
    wks_options options;
    wks_options_init(&options);
    options.flags = flags;
    wks_sheet* sheet = nullptr;
    const wks_status opened = wks_open_read(&ReadMemory, &source, &options, &sheet);
    if (opened != WKS_OK && opened != WKS_EMPTY_SHEET) return 0;
    uint32_t cells = 0;
    uintptr_t sum = 0;
    wks_cell cell;
    while (wks_next_cell(sheet, &cell) == WKS_OK) {
        ++cells;
        sum += reinterpret_cast<uintptr_t>(cell.text) + static_cast<uintptr_t>(cell.type);
    }
    gSink = sum;
    wks_close(sheet);
    return cells;
}

struct Measure {
    std::string name;
    std::function<uint32_t()> body; // the cells it read
    std::vector<double> samples;
    bool complete = true;
};

// Every measure once per repetition, the order turned by one each time, so that a change in
// the machine's load falls on all of them alike.
void RunInterleaved(std::vector<Measure>& measures, uint32_t reps, uint32_t cells) {
    for (Measure& m : measures) m.complete = m.body() == cells; // warm caches and arenas
    for (uint32_t rep = 0; rep < reps; ++rep) {
        for (size_t k = 0; k < measures.size(); ++k) {
            Measure& m = measures[(k + rep) % measures.size()];
            const Clock::time_point start = Clock::now();
            const uint32_t read = m.body();
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            m.samples.push_back(elapsed.count());
            if (read != cells) m.complete = false;
        }
    }
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            options->cells = 2000;
            options->reps = 1;
        } else if (arg == "--cells" && i + 1 < argc) {
            options->cells = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--reps" && i + 1 < argc) {
            options->reps = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--module" && i + 1 < argc) {
            // This build's module stays first: the one the others are set against.
            options->modules.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--cells N] [--reps N] [--module FILE]... [--smoke]\n",
                         argv[0]);
            return false;
        }
    }
    if (options->cells == 0) options->cells = 1;
    if (options->reps == 0) options->reps = 1;
    return true;
}

int Run(const Options& options) {
    const GeneratedSheet sheet = MixedSheet(options.cells);
    MemoryStream stream(sheet.bytes);
    BumpTextArena texts;
    std::vector<LoadedModule*> modules;
    for (const std::string& path : options.modules) {
        modules.push_back(new LoadedModule(path));
        if (!modules.back()->loaded()) {
            std::fprintf(stderr, "cannot load the module %s\n", path.c_str());
            for (LoadedModule* m : modules) delete m;
            return 1;
        }
    }
    std::vector<Measure> measures;
    for (LoadedModule* module : modules) {
        const std::string name = module == modules.front() ? "this build" : module->path();
        measures.push_back({"module, " + name,
                            [module, &stream, &texts] { return module->read(stream, texts); },
                            {},
                            true});
    }
    measures.push_back(
        {"libwks typed cells", [&sheet] { return ReadTyped(sheet.bytes, 0); }, {}, true});
    // For callers that want the values only: the same cells without the numbers' texts.
    measures.push_back({"libwks typed cells, WKS_SKIP_NUMBER_TEXTS",
                        [&sheet] { return ReadTyped(sheet.bytes, WKS_SKIP_NUMBER_TEXTS); },
                        {},
                        true});
    RunInterleaved(measures, options.reps, sheet.cells);

    std::printf("Typed cells and the module's full path, mixed sheet of %u cells (%zu bytes), "
                "median of %u interleaved repetitions\n\n",
                sheet.cells, sheet.bytes.size(), options.reps);
    std::printf("| reader | ns/cell | Mcells/s | / module, this build |\n|---|---:|---:|---:|\n");
    const double reference = Median(measures.front().samples);
    bool complete = true;
    for (const Measure& m : measures) {
        const double seconds = Median(m.samples);
        std::printf("| %s | %.1f | %.2f | %.3f |\n", m.name.c_str(), seconds * 1e9 / sheet.cells,
                    sheet.cells / seconds / 1e6, seconds / reference);
        if (!m.complete) {
            std::printf("error: %s did not deliver the sheet's %u cells\n", m.name.c_str(),
                        sheet.cells);
            complete = false;
        }
    }
    // The modules come first, then libwks with its defaults, then without number texts.
    const double typed = Median(measures[modules.size()].samples) / reference;
    std::printf("\nGoals, from this run:\n  libwks / module per cell: %.3f (goal: at most 1) %s\n",
                typed, typed <= 1.0 ? "met" : "NOT MET");
    for (size_t i = 1; i < modules.size(); ++i) {
        const double ratio = reference / Median(measures[i].samples);
        std::printf("  module, this build / %s: %.3f (goal: at most 1.03) %s\n",
                    modules[i]->path().c_str(), ratio, ratio <= 1.03 ? "met" : "NOT MET");
    }
    for (LoadedModule* m : modules) delete m;
    return complete ? 0 : 1;
}

} // namespace
} // namespace wksbench

int main(int argc, char** argv) {
    wksbench::Options options;
    if (!wksbench::ParseOptions(argc, argv, &options)) return 2;
    return wksbench::Run(options);
}
