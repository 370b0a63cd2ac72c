// wkscat end to end against the module alone, on the same generated mixed sheet: wkscat run
// as a user runs it (a process reading the file from disk and writing CSV, JSON Lines or
// HTML to a file), and the module build (the libwksreader.so beside wkscat) read in this
// process with the benchmarks' lean host, so that the difference is the host's work. The
// module alone reads the sheet twice over: from the file on disk, as wkscat does, which is
// what wkscat is compared with, and from memory, which leaves the file system out. JSON Lines
// is also written through --module, which gives no values: the ratio of the two is what the
// typed keys cost. Medians of interleaved repetitions; the peak memory of each wkscat run is
// its maximum resident set, which includes the program's code and libraries (a few MiB
// whatever the sheet).
//
//   wks_wkscat_bench [--cells N]... [--reps N] [--wkscat PATH] [--smoke]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_host.h"
#include "median.h"
#include "module_loader.h"
#include "module_session.h"
#include "sheet_generators.h"
#include "wksreader.h"

namespace {

using Clock = std::chrono::steady_clock;
using wksbench::Median;

// The wkscat runs: a format, and whether through the module build.
struct WkscatRun {
    const char* label;
    const char* format;
    bool throughModule;
};
constexpr WkscatRun kRuns[] = {{"csv", "csv", false},
                               {"jsonl", "jsonl", false},
                               {"html", "html", false},
                               {"jsonl --module", "jsonl", true}};
constexpr size_t kFormatCount = sizeof(kRuns) / sizeof(kRuns[0]);
// The runs whose ratio tells what the values cost JSON Lines.
constexpr size_t kJsonlWithValues = 1;
constexpr size_t kJsonlWithoutValues = 3;

struct Options {
    std::vector<uint32_t> cells;
    uint32_t reps = 7;
    std::string wkscat = WKS_WKSCAT;
};

// Opens, reads every element and closes the sheet in this process; false when the module
// refuses it. The time includes the stream's setting up: for a file, its opening.
template <typename MakeStream>
bool ReadWithModule(const WksReaderInterface& api, const MakeStream& makeStream, double* seconds) {
    wksbench::MallocHeap heap;
    wksbench::BumpTextArena texts;
    const Clock::time_point start = Clock::now();
    auto stream = makeStream();
    bool opened = false;
    {
        wkshost::ModuleSession session(api);
        if (stream != nullptr && session.create(stream->stream(), heap.services()) &&
            session.open(texts.user(), texts.function())) {
            opened = true;
            WksOutputElement element;
            session.read(element, [](const WksOutputElement&) {});
        }
    }
    stream.reset();
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return opened;
}

struct RunResult {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs argv[0] with argv and waits for it. A child's peak resident set counts the memory
// of the process it was forked from until it starts the program, so this is called in a
// small helper process of its own (MeasureInHelper), never in the benchmark holding the
// sheets.
RunResult RunMeasured(char* const* argv) {
    RunResult result;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return result;
    if (child == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) return result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakKiB = usage.ru_maxrss;
    return result;
}

// The helper: this program started afresh as "--measure PROGRAM ARGS...", which runs the
// program and prints its time and peak.
int MeasureMain(char* const* argv) {
    const RunResult run = RunMeasured(argv);
    std::printf("%d %.9f %ld\n", run.ok ? 1 : 0, run.seconds, run.peakKiB);
    return 0;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs wkscat on input, writing run's format to output, through the helper; module is the
// module build a run through it loads.
RunResult RunWkscat(const std::string& self, const std::string& wkscat, const WkscatRun& run,
                    const std::string& module, const std::string& input,
                    const std::string& output) {
    RunResult result;
    const std::string command =
        Quoted(self) + " --measure " + Quoted(wkscat) + " --locale C --format " + run.format +
        (run.throughModule ? " --module " + Quoted(module) : std::string()) + " -o " +
        Quoted(output) + " " + Quoted(input);
    std::FILE* helper = popen(command.c_str(), "r");
    if (helper == nullptr) return result;
    int ok = 0;
    if (std::fscanf(helper, "%d %lf %ld", &ok, &result.seconds, &result.peakKiB) != 3) ok = 0;
    result.ok = pclose(helper) == 0 && ok == 1;
    return result;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            options->cells = {2000};
            options->reps = 1;
        } else if (arg == "--cells" && i + 1 < argc) {
            options->cells.push_back(static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10)));
        } else if (arg == "--reps" && i + 1 < argc) {
            options->reps = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--wkscat" && i + 1 < argc) {
            options->wkscat = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--cells N]... [--reps N] [--wkscat PATH] [--smoke]\n",
                         argv[0]);
            return false;
        }
    }
    if (options->cells.empty()) options->cells = {10000, 100000, 1000000};
    if (options->reps == 0) options->reps = 1;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0) return MeasureMain(argv + 2);
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;
    char directory[] = "/tmp/wks-wkscat-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string base = directory;
    char selfPath[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    if (selfLength <= 0) {
        std::perror("readlink /proc/self/exe");
        return 1;
    }
    const std::string self(selfPath, static_cast<size_t>(selfLength));
    const std::string modulePath =
        options.wkscat.substr(0, options.wkscat.find_last_of('/') + 1) + "libwksreader.so";
    wkshost::ReaderModule module;
    std::string loadError;
    if (!module.load(modulePath, loadError)) {
        std::fprintf(stderr, "%s\n", loadError.c_str());
        return 1;
    }
    const WksReaderInterface& api = module.api();
    bool complete = true;
    std::vector<double> valuesRatios;
    std::printf("wkscat %s and %s, median of %u interleaved repetitions\n\n",
                options.wkscat.c_str(), modulePath.c_str(), options.reps);
    std::printf("| cells | file MB | module ms, memory | module ms, file | module MB/s, file | "
                "format | wkscat ms | MB/s | wkscat / module, file | wkscat / module, memory | "
                "peak resident MiB |\n");
    std::printf("|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|\n");
    for (const uint32_t cells : options.cells) {
        const wksbench::GeneratedSheet sheet = wksbench::MixedSheet(cells);
        const std::string input = base + "/mixed.wks";
        std::FILE* file = std::fopen(input.c_str(), "wb");
        if (file == nullptr ||
            std::fwrite(sheet.bytes.data(), 1, sheet.bytes.size(), file) != sheet.bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", input.c_str());
            return 1;
        }
        std::vector<double> fromMemory;
        std::vector<double> fromFile;
        std::vector<double> times[kFormatCount];
        long peak[kFormatCount] = {};
        const auto memoryStream = [&sheet] {
            return std::make_unique<wksbench::MemoryStream>(sheet.bytes);
        };
        const auto diskStream = [&input] {
            auto stream = std::make_unique<wksbench::DiskStream>();
            if (!stream->open(input)) stream.reset();
            return stream;
        };
        // The formats, then the module from memory, then the module from the file.
        constexpr size_t kMeasurements = kFormatCount + 2;
        for (uint32_t rep = 0; rep < options.reps; ++rep) {
            // Every repetition times every measurement once, the order turned by one.
            for (size_t k = 0; k < kMeasurements; ++k) {
                const size_t which = (k + rep) % kMeasurements;
                if (which >= kFormatCount) {
                    double seconds = 0;
                    const bool read = which == kFormatCount
                                          ? ReadWithModule(api, memoryStream, &seconds)
                                          : ReadWithModule(api, diskStream, &seconds);
                    if (!read) complete = false;
                    (which == kFormatCount ? fromMemory : fromFile).push_back(seconds);
                    continue;
                }
                const std::string output = base + "/out." + kRuns[which].format;
                const RunResult run =
                    RunWkscat(self, options.wkscat, kRuns[which], modulePath, input, output);
                if (!run.ok) {
                    std::fprintf(stderr, "wkscat --format %s failed on %u cells\n",
                                 kRuns[which].label, cells);
                    complete = false;
                }
                times[which].push_back(run.seconds);
                peak[which] = std::max(peak[which], run.peakKiB);
                std::remove(output.c_str());
            }
        }
        const double megabytes = static_cast<double>(sheet.bytes.size()) / 1e6;
        const double memorySeconds = Median(fromMemory);
        const double fileSeconds = Median(fromFile);
        for (size_t f = 0; f < kFormatCount; ++f) {
            const double seconds = Median(times[f]);
            std::printf(
                "| %u | %.2f | %.1f | %.1f | %.1f | %s | %.1f | %.1f | %.2f | %.2f | %.1f |\n",
                cells, megabytes, memorySeconds * 1e3, fileSeconds * 1e3, megabytes / fileSeconds,
                kRuns[f].label, seconds * 1e3, megabytes / seconds, seconds / fileSeconds,
                seconds / memorySeconds, static_cast<double>(peak[f]) / 1024);
        }
        valuesRatios.push_back(Median(times[kJsonlWithValues]) /
                               Median(times[kJsonlWithoutValues]));
        std::remove(input.c_str());
    }
    std::printf("\nJSON Lines with values (the reader linked in) / without (--module):");
    for (size_t i = 0; i < valuesRatios.size(); ++i) {
        std::printf("%s %u cells %.2f", i == 0 ? "" : ",", options.cells[i], valuesRatios[i]);
    }
    std::printf("\n");
    rmdir(directory);
    return complete ? 0 : 1;
}
