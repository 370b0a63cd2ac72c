#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "convert.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace wkscat {

namespace fs = std::filesystem;

namespace {

// A batch is long enough for a progress line when it has this many files or has run this
// long; the line is redrawn at most this often.
constexpr size_t kProgressFiles = 20;
constexpr auto kProgressDelay = std::chrono::seconds(1);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

struct Job {
    std::string input;
    std::string output; // empty: standard output
    std::string error;  // set when the job is refused before it runs
};

bool ErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// The name that two outputs share exactly when they are the same file.
std::string OutputKey(const fs::path& path) {
    std::string key = path.lexically_normal().string();
#if defined(_WIN32)
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
    return key;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

bool WriteOutput(const Job& job, const std::string& text, std::string& error) {
    if (job.output.empty()) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            error = std::string("cannot write to standard output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    std::FILE* file = std::fopen(job.output.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + job.output + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + job.output + ": " + std::strerror(written ? errno : savedErrno);
        return false;
    }
    return true;
}

// Decides every output name before any file is converted, so that which input gets a
// contested name never depends on the order in which threads finish.
bool PlanJobs(const Options& options, std::vector<Job>& jobs, bool& toDirectory) {
    std::error_code ec;
    // "-o out/" names a directory even before it exists and for a single input.
    const bool namesDirectory = !options.output.empty() &&
                                (fs::path(options.output).filename().empty() ||
                                 fs::is_directory(options.output, ec));
    toDirectory = options.inputs.size() > 1 || namesDirectory;
    if (!toDirectory) {
        Job job{options.inputs.front(), options.output, {}};
        if (!job.output.empty() && SameFile(job.input, job.output)) {
            job.error = "the output " + job.output + " is the input itself";
        }
        jobs.push_back(job);
        return true;
    }
    if (options.output.empty()) {
        std::cerr << "wkscat: several files need -o DIRECTORY for their outputs\n";
        return false;
    }
    const fs::path directory = options.output;
    std::map<std::string, std::string> taken; // output key -> the input that has it
    for (const std::string& input : options.inputs) {
        const fs::path output = directory / fs::path(input).filename().replace_extension(ExtensionOf(options.format));
        Job job{input, output.string(), {}};
        const auto [slot, fresh] = taken.emplace(OutputKey(output), input);
        if (!fresh) {
            job.error = "its output " + job.output + " is already taken by " + slot->second;
        } else if (SameFile(job.input, job.output)) {
            job.error = "the output " + job.output + " is the input itself";
        }
        jobs.push_back(job);
    }
    return true;
}

class Progress {
  public:
    Progress(size_t total, bool shown) : total_(total), shown_(shown && total > 1) {}

    // Called under the report lock.
    void finished(bool converted) {
        ++done_;
        if (!converted) ++failed_;
        const auto now = std::chrono::steady_clock::now();
        const bool longBatch = total_ >= kProgressFiles || now - start_ >= kProgressDelay;
        if (!shown_ || !longBatch || (drawn_ != 0 && now - lastDraw_ < kProgressInterval)) return;
        const std::string line = "wkscat: " + std::to_string(done_) + " of " + std::to_string(total_) +
                                 " files, " + std::to_string(failed_) + " refused";
        std::cerr << '\r' << line << std::flush;
        drawn_ = line.size();
        lastDraw_ = now;
    }
    // Clears the progress line before anything else is written to standard error; with
    // blanks, which every terminal understands.
    void clear() {
        if (drawn_ == 0) return;
        std::cerr << '\r' << std::string(drawn_, ' ') << '\r' << std::flush;
        drawn_ = 0;
    }
    size_t failed() const { return failed_; }
    size_t done() const { return done_; }

  private:
    size_t total_;
    bool shown_;
    size_t done_ = 0, failed_ = 0;
    size_t drawn_ = 0; // the length of the line on the terminal
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace

int RunBatch(const ReaderModule& module, const Options& options) {
    std::vector<Job> jobs;
    bool toDirectory = false;
    if (!PlanJobs(options, jobs, toDirectory)) return 1;
    if (toDirectory) {
        std::error_code ec;
        fs::create_directories(options.output, ec);
        if (ec) {
            std::cerr << "wkscat: cannot create the output directory " << options.output << ": "
                      << ec.message() << "\n";
            return 2;
        }
    }

    std::mutex reportLock;
    Progress progress(jobs.size(), ErrorIsTerminal());
    std::atomic<size_t> next{0};
    auto report = [&](const Job& job, bool converted, const std::string& error) {
        std::lock_guard<std::mutex> lock(reportLock);
        if (!converted) {
            progress.clear();
            std::cerr << "wkscat: " << job.input << ": " << error << "\n";
        }
        progress.finished(converted);
    };
    auto work = [&]() {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const Job& job = jobs[i];
            std::string error = job.error;
            std::string text;
            bool converted = error.empty() && ConvertFile(module, options, job.input, text, error);
            if (converted) converted = WriteOutput(job, text, error);
            report(job, converted, error);
        }
    };

    const size_t threads = std::min<size_t>(options.jobs, jobs.size());
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones running share the work.
    }
    work();
    for (std::thread& thread : pool) thread.join();

    progress.clear();
    if (toDirectory) {
        std::cerr << "wkscat: " << progress.done() - progress.failed() << " converted, "
                  << progress.failed() << " refused\n";
    }
    return progress.failed() == 0 ? 0 : 2;
}

} // namespace wkscat
