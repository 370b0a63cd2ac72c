#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file_work.h"
#include "input/file_names.h"
#include "input/input_list.h"
#include "input/printable.h"
#include "output/existing_output.h"
#include "output/output_file.h"
#include "output/output_keys.h"
#include "output/output_name.h"
#include "system/stop_signal.h"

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
// Each file's lines are printed when its turn comes, so a file done early waits for those
// before it. No file starts this far ahead of the earliest unreported one, which bounds
// what waits (and the output names held for clashes) whatever the length of the list.
constexpr uint64_t kReportWindow = 1024;
// An output name held by a file of the batch, until that file is reported.
struct Claim {
    uint64_t turn;
    std::string input;
    bool finished = false;
    bool wrote = false;
};

bool ErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

const char* SignalName(int signal) {
    switch (signal) {
    case 1: return "SIGHUP";
    case 2: return "SIGINT";
    case 15: return "SIGTERM";
    default: return "a signal";
    }
}

class Progress {
  public:
    // total 0: not known (a list read as the batch goes).
    Progress(size_t total, bool shown) : total_(total), shown_(shown && total != 1) {}

    void finished(bool failed) {
        ++done_;
        if (failed) ++failed_;
        const auto now = std::chrono::steady_clock::now();
        const bool longBatch =
            (total_ == 0 ? done_ : total_) >= kProgressFiles || now - start_ >= kProgressDelay;
        if (!shown_ || !longBatch || (drawn_ != 0 && now - lastDraw_ < kProgressInterval)) return;
        std::string line = "wkscat: " + std::to_string(done_);
        if (total_ != 0) line += " of " + std::to_string(total_);
        line += " files, " + std::to_string(failed_) + " failed";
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

  private:
    size_t total_;
    bool shown_;
    size_t done_ = 0, failed_ = 0;
    size_t drawn_ = 0; // the length of the line on the terminal
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDraw_;
};

class Batch {
  public:
    Batch(const wkshost::ReaderModule* module, const Options& options, InputList& inputs,
          bool toDirectory)
        : options_(options), inputs_(inputs), toDirectory_(toDirectory),
          files_(module, options, toDirectory, known_),
          progress_(inputs.namedOnly() ? options.inputs.size() : 0,
                    ErrorIsTerminal() && !options.quiet) {
        // Inputs named on the command line are known up front: none of them may be replaced
        // by an output, --overwrite or not.
        for (const std::string& input : options.inputs) known_.name(input);
        // So is every input of a list with --overwrite, which reads the list whole before
        // the first output: an output could replace an input listed after it otherwise. The
        // file's identity decides, not its name nor its bytes (a sheet may hold no NUL byte,
        // an output may read as a sheet).
        for (const std::string& input : options.inputs) known_.note(input);
        if (options.overwrite && !inputs.namedOnly()) {
            for (const std::string& input : inputs.readAhead()) known_.note(input);
        }
    }

    // Before the threads start; see FileWork::stampStart.
    void stampStart() { files_.stampStart(); }

    // The loop of every thread: takes the next input, converts it, reports in turn.
    void work() {
        std::unique_lock<std::mutex> lock(lock_);
        for (;;) {
            changed_.wait(lock, [&] {
                return StopRequest() != 0 || ended_ || nextTurn_ - reportTurn_ < kReportWindow;
            });
            if (StopRequest() != 0 || ended_) return;
            // A list on a pipe may keep the next path waiting; the other threads report
            // meanwhile. The list's lock is taken first, so turns follow the list.
            lock.unlock();
            std::unique_lock<std::mutex> listLock(listLock_);
            std::optional<std::string> input = inputs_.next();
            const std::string listError = input ? std::string() : inputs_.error();
            if (!input) {
                listLock.unlock();
                lock.lock();
                ended_ = true;
                if (!listError.empty()) listError_ = listError;
                changed_.notify_all();
                return;
            }
            // The input noted before its turn, as a single thread notes it, and its output's
            // name and key (which take no look at the file system but the input's).
            std::string output = options_.output, error;
            std::string key, linkedKey;
            std::optional<FileOutcome> outcome;
            known_.note(*input);
            if (toDirectory_) {
                outcome = Guarded(*input, [&]() -> std::optional<FileOutcome> {
                    const auto name = OutputNameFor(*input, options_, error);
                    if (!name) return Failure(*input, error);
                    output = *name;
                    key = outputKeys_.keyOf(output);
                    return std::nullopt;
                });
            }
            // Turns and claims follow the list: the claims' lock is taken before the list's is
            // let go. Neither is held over a look at the output's name, which waits for the
            // folder while another thread puts an output there.
            const uint64_t turn = nextTurn_++;
            std::unique_lock<std::mutex> claimLock(claimLock_);
            listLock.unlock();
            if (toDirectory_ && !outcome) outcome = claim(claimLock, turn, *input, key, output);
            claimLock.unlock();
            // A link under the name holds the name of the file it points to as well. The look
            // at the name serves the file's checks too.
            OutputStanding standing;
            if (toDirectory_ && !outcome) {
                outcome = Guarded(*input, [&]() -> std::optional<FileOutcome> {
                    standing = LookAtOutput(output);
                    if (standing.link) linkedKey = FileKey(output);
                    if (linkedKey.empty() || linkedKey == key) return std::nullopt;
                    claimLock.lock();
                    auto refused = claim(claimLock, turn, *input, linkedKey, output);
                    claimLock.unlock();
                    return refused;
                });
            }
            if (!outcome) {
                const std::string& checkedKey = linkedKey.empty() ? key : linkedKey;
                outcome = Guarded(*input, [&] {
                    return files_.run(*input, output, checkedKey,
                                      toDirectory_ ? &standing : nullptr);
                });
            }
            if (!key.empty()) {
                claimLock.lock();
                for (const std::string* held : {&key, &linkedKey}) finished(turn, *held, *outcome);
                claimLock.unlock();
                claimed_.notify_all();
            }
            lock.lock();
            finished_.emplace(turn, std::move(*outcome));
            reportInTurn();
            changed_.notify_all();
        }
    }

    // The summary and the exit status, once every thread is done.
    int finish() {
        // Files stopped before their turn came still have lines to print, in order.
        for (auto& [turn, outcome] : finished_) report(outcome);
        finished_.clear();
        progress_.clear();
        const int stop = StopRequest();
        // A stop request cuts the read of a list short; that is no fault of the list.
        if (!listError_.empty() && stop == 0) std::cerr << "wkscat: " << listError_ << "\n";
        if (!options_.quiet && (toDirectory_ || stop != 0)) {
            std::string line = "wkscat: ";
            if (stop != 0) line += std::string("stopped by ") + SignalName(stop) + ": ";
            line += std::to_string(count(Outcome::Converted)) + " " +
                    OutcomeMessage(Outcome::Converted);
            const Outcome others[] = {Outcome::Skipped, Outcome::Refused, Outcome::Unreadable,
                                      Outcome::Failed, Outcome::Stopped};
            for (const Outcome other : others) {
                if (count(other) != 0) {
                    line += ", " + std::to_string(count(other)) + " " + OutcomeMessage(other);
                }
            }
            std::cerr << line << "\n";
        }
        if (stop != 0) return 128 + stop;
        return failures_ != 0 || !listError_.empty() ? 2 : 0;
    }

  private:
    // The files counted under the outcome's word in the summary.
    size_t count(Outcome outcome) const {
        const auto found = counts_.find(OutcomeMessage(outcome));
        return found == counts_.end() ? 0 : found->second;
    }

    // Holds the output name for this turn. A name held by an earlier file still running is
    // waited for, so that the earlier input has it whichever thread is quicker. Returns the
    // outcome when the file cannot go on.
    std::optional<FileOutcome> claim(std::unique_lock<std::mutex>& claimLock, uint64_t turn,
                                     const std::string& input, const std::string& key,
                                     const std::string& output) {
        auto held = claims_.find(key);
        while (held != claims_.end() && !held->second.finished && StopRequest() == 0) {
            claimed_.wait(claimLock);
            held = claims_.find(key);
        }
        if (StopRequest() != 0) return FileOutcome{Outcome::Stopped, {}};
        if (held != claims_.end()) {
            if (held->second.wrote) {
                return Failure(input, "its output " + Printable(output) + " is already taken by " +
                                          Printable(held->second.input));
            }
            held->second = Claim{turn, input};
        } else {
            claims_.emplace(key, Claim{turn, input});
        }
        return std::nullopt;
    }

    // Marks the name this turn holds under key as free or written. Under claimLock_.
    void finished(uint64_t turn, const std::string& key, const FileOutcome& outcome) {
        if (key.empty()) return;
        const auto held = claims_.find(key);
        if (held != claims_.end() && held->second.turn == turn) {
            held->second.finished = true;
            held->second.wrote = outcome.outcome == Outcome::Converted;
            turnKeys_.emplace(turn, key);
        }
    }

    // Prints every finished file whose turn has come.
    void reportInTurn() {
        for (auto found = finished_.find(reportTurn_); found != finished_.end();
             found = finished_.find(reportTurn_)) {
            report(found->second);
            finished_.erase(found);
            ++reportTurn_;
            // A name stays held for a window's length of turns, so that a clash between
            // files close in the list names the file that has it; further apart, the file
            // system's stamp tells the name was written by this run.
            if (reportTurn_ > kReportWindow) dropClaim(reportTurn_ - kReportWindow - 1);
        }
    }

    void dropClaim(uint64_t turn) {
        const std::lock_guard<std::mutex> claimLock(claimLock_);
        const auto [first, last] = turnKeys_.equal_range(turn);
        for (auto key = first; key != last; ++key) {
            const auto held = claims_.find(key->second);
            if (held != claims_.end() && held->second.turn == turn) claims_.erase(held);
        }
        turnKeys_.erase(first, last);
    }

    void report(const FileOutcome& outcome) {
        ++counts_[OutcomeMessage(outcome.outcome)];
        if (CountsAsFailure(outcome.outcome)) ++failures_;
        // Once a batch, for each page: the files of one archive share their writers' page,
        // and a line for each of thousands would bury the lines of those that fail; a batch
        // that mixes pages is told of each page it holds. In turn, so the same run names the
        // same file.
        std::string lines = outcome.lines;
        if (!outcome.otherCodePage.empty() && hintedPages_.insert(outcome.otherCodePage).second) {
            lines += outcome.codePageHint;
        }
        if (!lines.empty()) {
            progress_.clear();
            std::cerr << lines << std::flush;
        }
        if (outcome.outcome != Outcome::Stopped) {
            progress_.finished(outcome.outcome != Outcome::Converted &&
                               outcome.outcome != Outcome::Skipped);
        }
    }

    const Options& options_;
    InputList& inputs_;
    const bool toDirectory_;
    KnownInputs known_;
    FileWork files_;

    std::mutex listLock_;               // guards inputs_; taken before the others
    std::atomic<uint64_t> nextTurn_{0}; // counted under listLock_
    OutputKeys outputKeys_;

    std::mutex claimLock_; // guards the claims; taken last
    std::condition_variable claimed_;
    uint64_t claimTurn_ = 0;                                  // the turn whose claim is next
    std::unordered_map<std::string, Claim> claims_;           // output key -> who holds it
    std::unordered_multimap<uint64_t, std::string> turnKeys_; // a link's name holds two

    std::mutex lock_; // guards everything below
    std::condition_variable changed_;
    uint64_t reportTurn_ = 0;
    bool ended_ = false;
    std::string listError_;
    std::map<uint64_t, FileOutcome> finished_;    // done, waiting for their turn
    std::map<std::string_view, size_t> counts_;   // by the outcomes' words in the summary
    std::unordered_set<std::string> hintedPages_; // the pages a hint named, by report()
    size_t failures_ = 0;
    Progress progress_;
};

} // namespace

int RunBatch(const wkshost::ReaderModule* module, const Options& options) {
    InputList inputs(options.inputs, options.nulSeparated);
    std::string error;
    if (!options.filesFrom.empty() && !inputs.openList(options.filesFrom, error)) {
        // A FIFO's writer waited for, and the wait stopped: the batch ends as any stopped
        // batch does, with nothing converted.
        if (const int stop = StopRequest()) {
            if (!options.quiet) {
                std::cerr << "wkscat: stopped by " << SignalName(stop) << ": 0 converted\n";
            }
            return 128 + stop;
        }
        std::cerr << "wkscat: " << error << "\n";
        return 2;
    }
    std::error_code ec;
    // "-o out/" names a directory even before it exists and for a single input.
    const bool namesDirectory =
        !options.output.empty() && (PathFromUtf8(options.output).filename().empty() ||
                                    fs::is_directory(PathFromUtf8(options.output), ec));
    const bool toDirectory = options.inputs.size() > 1 || !inputs.namedOnly() || namesDirectory;
    if (toDirectory) {
        if (options.output.empty()) {
            return UsageError(inputs.namedOnly()
                                  ? "several files need -o DIRECTORY for their outputs"
                                  : "--files-from needs -o DIRECTORY for the outputs");
        }
        if (std::find(options.inputs.begin(), options.inputs.end(), "-") != options.inputs.end()) {
            return UsageError("standard input cannot go to a directory of outputs: give -o FILE");
        }
        // -o x.csv with several inputs is a file's name mistaken for a directory's.
        if (const auto named = !namesDirectory ? FormatOfName(options.output) : std::nullopt) {
            return UsageError("-o " + options.output + " names a " + FormatName(*named) +
                              " file, and several inputs need a directory for their outputs: "
                              "give -o DIRECTORY");
        }
        fs::create_directories(PathFromUtf8(options.output), ec);
        if (ec) {
            std::cerr << "wkscat: cannot create the output directory " << Printable(options.output)
                      << ": " << ec.message() << "\n";
            return 2;
        }
    } else if (options.relative) {
        return UsageError("--relative places outputs in a directory: give -o DIRECTORY");
    }

    // A run that could not remove its temporaries (killed, crashed) left them here; only
    // this host's, and only those of runs that no longer run, are known to be left over.
    if (toDirectory) {
        for (const std::string& removed :
             RemoveStaleTemporaries(options.output, options.relative)) {
            if (!options.quiet) {
                std::cerr << "wkscat: removed " << Printable(removed)
                          << ", left unfinished by an earlier run that no longer runs\n";
            }
        }
    }
    // A second stop request ends the process at once, though not with temporaries left.
    SetLastCleanup(&RemoveTemporariesNow);

    Batch batch(module, options, inputs, toDirectory);
    if (toDirectory) batch.stampStart();
    const size_t threads =
        inputs.namedOnly() ? std::min<size_t>(options.jobs, options.inputs.size()) : options.jobs;
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < threads; ++t) pool.emplace_back([&batch] { batch.work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones running share the work.
    }
    batch.work();
    for (std::thread& thread : pool) thread.join();
    return batch.finish();
}

} // namespace wkscat
