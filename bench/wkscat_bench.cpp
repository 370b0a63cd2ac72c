// wkscat end to end against reading alone, on the same generated mixed sheet: wkscat run as a
// user runs it (a process reading the file from disk and writing CSV, JSON Lines or HTML to
// a file), and the sheet read in this process with nothing written: through the module build
// (the libwksreader.so beside wkscat) with the benchmarks' lean host, from the file on disk
// and from memory, and through libwks (the shared library beside it) from the file. The
// slower of the two readings from the file is what wkscat is set against: both share the
// core, and the file is like with like. JSON Lines is also written through --module, which
// gives no values: the ratio of the two is what the typed keys cost. Medians of interleaved
// repetitions; the peak memory of each wkscat run is its maximum resident set, which
// includes the program's code and libraries (a few MiB whatever the sheet).
//
// --batch times a batch instead: many small files converted by one wkscat -o DIR at each
// --jobs count, against the files a second this process reads them alone.
//
//   wks_wkscat_bench [--cells N]... [--reps N] [--wkscat PATH] [--smoke]
//   wks_wkscat_bench --batch [--files N] [--cells N] [--jobs N]... [--reps N] [--smoke]
//   wks_wkscat_bench --write-sheet CELLS PATH     (the mixed sheet, for a profiler)
#include <fcntl.h>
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
#include "wks.h"
#include "wksreader.h"

namespace {

using Clock = std::chrono::steady_clock;
using wksbench::Median;

// The wkscat runs: a format, options beside it, and whether through the module build.
struct WkscatRun {
    const char* label;
    const char* format;
    const char* extra;
    bool throughModule;
};
constexpr WkscatRun kRuns[] = {{"csv", "csv", "", false},
                               {"csv --values", "csv", " --values", false},
                               {"jsonl", "jsonl", "", false},
                               {"html", "html", "", false},
                               {"jsonl --module", "jsonl", "", true},
                               {"xlsx", "xlsx", "", false}};
constexpr size_t kFormatCount = sizeof(kRuns) / sizeof(kRuns[0]);
// The runs whose ratio tells what the values cost JSON Lines.
constexpr size_t kJsonlWithValues = 2;
constexpr size_t kJsonlWithoutValues = 4;
constexpr size_t kHtml = 3;
constexpr size_t kCsv = 0;
constexpr size_t kXlsx = 5;
// The goals, as times reading alone: the text formats at large sheets and at the smallest
// stated size, where the start of a process weighs most; the page.
constexpr double kTextGoal = 1.3;
constexpr double kSmallTextGoal = 1.6;
constexpr uint32_t kSmallGoalCells = 100000;
constexpr double kPageGoal = 2.5;

struct Options {
    std::vector<uint32_t> cells;
    uint32_t reps = 7;
    std::string wkscat = WKS_WKSCAT;
    bool batch = false;
    uint32_t files = 2000;
    std::vector<uint32_t> jobs;
};

// Keeps the compiler from dropping reads whose result nobody looks at.
volatile uintptr_t gSink;

long ReadDescriptor(void* user, void* buffer, size_t size) {
    const ssize_t got = ::read(*static_cast<int*>(user), buffer, size);
    return got < 0 ? -1 : static_cast<long>(got);
}

// The sheet at path through libwks as wkscat reads it (the file opened, read as the library
// asks, every cell taken, closed); false when it is refused. The time includes the open.
bool ReadWithLibrary(const std::string& path, double* seconds) {
    const Clock::time_point start = Clock::now();
    int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0) return false;
    wks_sheet* sheet = nullptr;
    const wks_status opened = wks_open_read(&ReadDescriptor, &descriptor, nullptr, &sheet);
    uintptr_t sum = 0;
    if (opened == WKS_OK || opened == WKS_EMPTY_SHEET) {
        wks_cell cell;
        while (wks_next_cell(sheet, &cell) == WKS_OK) {
            sum += reinterpret_cast<uintptr_t>(cell.text) + static_cast<uintptr_t>(cell.type);
        }
    }
    gSink = sum;
    wks_close(sheet);
    ::close(descriptor);
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return opened == WKS_OK || opened == WKS_EMPTY_SHEET;
}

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
        run.extra + (run.throughModule ? " --module " + Quoted(module) : std::string()) + " -o " +
        Quoted(output) + " " + Quoted(input);
    std::FILE* helper = popen(command.c_str(), "r");
    if (helper == nullptr) return result;
    int ok = 0;
    if (std::fscanf(helper, "%d %lf %ld", &ok, &result.seconds, &result.peakKiB) != 3) ok = 0;
    result.ok = pclose(helper) == 0 && ok == 1;
    return result;
}

// Writes sheet to path; false, having said so, when it cannot.
bool WriteFile(const wksbench::GeneratedSheet& sheet, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr ||
        std::fwrite(sheet.bytes.data(), 1, sheet.bytes.size(), file) != sheet.bytes.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Writes the mixed sheet of the given size to path, for a profiler to run wkscat on.
bool WriteSheet(uint32_t cells, const std::string& path) {
    return WriteFile(wksbench::MixedSheet(cells), path);
}

// A batch's files: a few hundred cells each, as an office's sheets mostly are.
constexpr uint32_t kBatchFileCells = 300;

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            options->cells = {2000};
            options->reps = 1;
            options->files = 20;
            options->jobs = {1, 2};
        } else if (arg == "--batch") {
            options->batch = true;
        } else if (arg == "--files" && i + 1 < argc) {
            options->files = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--jobs" && i + 1 < argc) {
            options->jobs.push_back(static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10)));
        } else if (arg == "--cells" && i + 1 < argc) {
            options->cells.push_back(static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10)));
        } else if (arg == "--reps" && i + 1 < argc) {
            options->reps = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--wkscat" && i + 1 < argc) {
            options->wkscat = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--cells N]... [--reps N] [--wkscat PATH] [--smoke]\n"
                         "       %s --batch [--files N] [--cells N] [--jobs N]... [--reps N] "
                         "[--smoke]\n",
                         argv[0], argv[0]);
            return false;
        }
    }
    if (options->cells.empty()) {
        options->cells = options->batch ? std::vector<uint32_t>{kBatchFileCells}
                                        : std::vector<uint32_t>{10000, 100000, 600000, 1000000};
    }
    if (options->jobs.empty()) {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        for (uint32_t n = 1; n < static_cast<uint32_t>(cores); n *= 2) options->jobs.push_back(n);
        options->jobs.push_back(static_cast<uint32_t>(cores > 0 ? cores : 1));
    }
    if (options->files == 0) options->files = 1;
    if (options->reps == 0) options->reps = 1;
    return true;
}

// One sheet of each size: every format through wkscat against reading alone.
bool RunSheets(const Options& options, const WksReaderInterface& api, const std::string& self,
               const std::string& modulePath, const std::string& base) {
    bool complete = true;
    std::vector<double> valuesRatios;
    std::vector<double> xlsxRatios;
    std::vector<std::string> goals;
    std::printf("wkscat %s and %s, median of %u interleaved repetitions\n\n",
                options.wkscat.c_str(), modulePath.c_str(), options.reps);
    std::printf("| cells | file MB | module ms, memory | module ms, file | libwks ms, file | "
                "format | wkscat ms | MB/s | wkscat / reading | peak resident MiB |\n");
    std::printf("|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|\n");
    for (const uint32_t cells : options.cells) {
        const wksbench::GeneratedSheet sheet = wksbench::MixedSheet(cells);
        const std::string input = base + "/mixed.wks";
        if (!WriteFile(sheet, input)) return false;
        std::vector<double> fromMemory;
        std::vector<double> fromFile;
        std::vector<double> library;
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
        // The formats, then the module from memory, the module from the file, libwks.
        constexpr size_t kMeasurements = kFormatCount + 3;
        for (uint32_t rep = 0; rep < options.reps; ++rep) {
            // Every repetition times every measurement once, the order turned by one.
            for (size_t k = 0; k < kMeasurements; ++k) {
                const size_t which = (k + rep) % kMeasurements;
                if (which >= kFormatCount) {
                    double seconds = 0;
                    bool read = false;
                    if (which == kFormatCount) {
                        read = ReadWithModule(api, memoryStream, &seconds);
                        fromMemory.push_back(seconds);
                    } else if (which == kFormatCount + 1) {
                        read = ReadWithModule(api, diskStream, &seconds);
                        fromFile.push_back(seconds);
                    } else {
                        read = ReadWithLibrary(input, &seconds);
                        library.push_back(seconds);
                    }
                    if (!read) complete = false;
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
        const double fileSeconds = Median(fromFile);
        const double librarySeconds = Median(library);
        const double reading = std::max(fileSeconds, librarySeconds);
        for (size_t f = 0; f < kFormatCount; ++f) {
            const double seconds = Median(times[f]);
            std::printf("| %u | %.2f | %.1f | %.1f | %.1f | %s | %.1f | %.1f | %.2f | %.1f |\n",
                        cells, megabytes, Median(fromMemory) * 1e3, fileSeconds * 1e3,
                        librarySeconds * 1e3, kRuns[f].label, seconds * 1e3, megabytes / seconds,
                        seconds / reading, static_cast<double>(peak[f]) / 1024);
            // Stated from 100 000 cells up; below, the start of a process is most of a run.
            // xlsx has no goal against reading: it is set against CSV below.
            if (cells < kSmallGoalCells || f == kXlsx) continue;
            const double goal = f == kHtml                ? kPageGoal
                                : cells > kSmallGoalCells ? kTextGoal
                                                          : kSmallTextGoal;
            char line[160];
            std::snprintf(line, sizeof line,
                          "  %s at %u cells: %.2f of reading (goal: at most %.1f) %s",
                          kRuns[f].label, cells, seconds / reading, goal,
                          seconds / reading <= goal ? "met" : "NOT MET");
            goals.push_back(line);
        }
        valuesRatios.push_back(Median(times[kJsonlWithValues]) /
                               Median(times[kJsonlWithoutValues]));
        xlsxRatios.push_back(Median(times[kXlsx]) / Median(times[kCsv]));
        std::remove(input.c_str());
    }
    std::printf("\nJSON Lines with values (the reader linked in) / without (--module):");
    for (size_t i = 0; i < valuesRatios.size(); ++i) {
        std::printf("%s %u cells %.2f", i == 0 ? "" : ",", options.cells[i], valuesRatios[i]);
    }
    std::printf("\nxlsx / CSV:");
    for (size_t i = 0; i < xlsxRatios.size(); ++i) {
        std::printf("%s %u cells %.2f", i == 0 ? "" : ",", options.cells[i], xlsxRatios[i]);
    }
    std::printf("\n\nGoals, from this run (reading: the slower of the module and libwks from "
                "the file):\n");
    for (const std::string& line : goals) std::printf("%s\n", line.c_str());
    return complete;
}

// Many small files: each read alone in this process (through the module and through
// libwks), then converted by one wkscat -o DIR at each --jobs count.
bool RunBatch(const Options& options, const WksReaderInterface& api, const std::string& self,
              const std::string& base) {
    const uint32_t cells = options.cells.front();
    const wksbench::GeneratedSheet sheet = wksbench::MixedSheet(cells);
    std::vector<std::string> inputs;
    const std::string list = base + "/list";
    std::FILE* listFile = std::fopen(list.c_str(), "w");
    if (listFile == nullptr) return false;
    for (uint32_t i = 0; i < options.files; ++i) {
        inputs.push_back(base + "/in" + std::to_string(i) + ".wks");
        if (!WriteFile(sheet, inputs.back())) return false;
        std::fprintf(listFile, "%s\n", inputs.back().c_str());
    }
    if (std::fclose(listFile) != 0) return false;
    const std::string outputs = base + "/out";
    bool complete = true;
    std::vector<double> module;
    std::vector<double> library;
    std::vector<std::vector<double>> jobs(options.jobs.size());
    const size_t measurements = options.jobs.size() + 2;
    for (uint32_t rep = 0; rep < options.reps; ++rep) {
        for (size_t k = 0; k < measurements; ++k) {
            const size_t which = (k + rep) % measurements;
            if (which >= options.jobs.size()) {
                const Clock::time_point start = Clock::now();
                for (const std::string& input : inputs) {
                    double seconds = 0;
                    const auto disk = [&input] {
                        auto stream = std::make_unique<wksbench::DiskStream>();
                        if (!stream->open(input)) stream.reset();
                        return stream;
                    };
                    const bool read = which == options.jobs.size()
                                          ? ReadWithModule(api, disk, &seconds)
                                          : ReadWithLibrary(input, &seconds);
                    if (!read) complete = false;
                }
                const double all = std::chrono::duration<double>(Clock::now() - start).count();
                (which == options.jobs.size() ? module : library).push_back(all);
                continue;
            }
            const std::string command = Quoted(self) + " --measure " + Quoted(options.wkscat) +
                                        " --locale C --format csv --jobs " +
                                        std::to_string(options.jobs[which]) + " -o " +
                                        Quoted(outputs) + " --files-from " + Quoted(list);
            RunResult result;
            std::FILE* helper = popen(command.c_str(), "r");
            int ok = 0;
            if (helper != nullptr) {
                if (std::fscanf(helper, "%d %lf %ld", &ok, &result.seconds, &result.peakKiB) != 3)
                    ok = 0;
                if (pclose(helper) != 0) ok = 0;
            }
            if (ok != 1) {
                std::fprintf(stderr, "wkscat --jobs %u failed\n", options.jobs[which]);
                complete = false;
            }
            jobs[which].push_back(result.seconds);
            for (uint32_t i = 0; i < options.files; ++i) {
                std::remove((outputs + "/in" + std::to_string(i) + ".csv").c_str());
            }
            rmdir(outputs.c_str());
        }
    }
    const double files = options.files;
    const double moduleRate = files / Median(module);
    const double libraryRate = files / Median(library);
    const double reading = std::min(moduleRate, libraryRate);
    std::printf("%u files of %u cells (%zu bytes each), %ld cores, median of %u interleaved "
                "repetitions\n\n",
                options.files, cells, sheet.bytes.size(), sysconf(_SC_NPROCESSORS_ONLN),
                options.reps);
    std::printf("| reading alone, one process | files/s |\n|---|---:|\n");
    std::printf("| module, from the file | %.0f |\n| libwks, from the file | %.0f |\n\n",
                moduleRate, libraryRate);
    std::printf("| wkscat -o DIR --jobs N | files/s | / reading alone | / --jobs 1 |\n"
                "|---:|---:|---:|---:|\n");
    const double single = files / Median(jobs.front());
    for (size_t j = 0; j < options.jobs.size(); ++j) {
        const double rate = files / Median(jobs[j]);
        std::printf("| %u | %.0f | %.2f | %.2f |\n", options.jobs[j], rate, rate / reading,
                    rate / single);
    }
    std::printf(
        "\nGoal, from this run: --jobs %u at %.2f of reading alone (goal: at least 0.7) %s\n",
        options.jobs.front(), single / reading, single / reading >= 0.7 ? "met" : "NOT MET");
    for (const std::string& input : inputs) std::remove(input.c_str());
    std::remove(list.c_str());
    return complete;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0) return MeasureMain(argv + 2);
    if (argc == 4 && std::strcmp(argv[1], "--write-sheet") == 0) {
        return WriteSheet(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)), argv[3]) ? 0
                                                                                              : 1;
    }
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
    const bool complete = options.batch ? RunBatch(options, api, self, base)
                                        : RunSheets(options, api, self, modulePath, base);
    rmdir(directory);
    return complete ? 0 : 1;
}
