#include "batch.h"

#include <algorithm>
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
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "convert.h"
#include "input/file_names.h"
#include "input/input_list.h"
#include "input/printable.h"
#include "output/existing_output.h"
#include "output/output_file.h"
#include "output/output_name.h"
#include "system/stop_signal.h"
#include "writers/output_buffer.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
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
// The longest wait for the file system's clock to take its next step.
constexpr auto kClockStepWait = std::chrono::seconds(3);
// Standard output gets a file's text only once it is complete; until then up to this much
// waits in memory, and the rest in a temporary file.
constexpr size_t kHeldForStandardOutput = size_t{8} << 20;

enum class Kind { Converted, Skipped, Refused, Unreadable, Failed, Stopped };

struct Outcome {
    Outcome(Kind kind = Kind::Failed, std::string lines = {})
        : kind(kind), lines(std::move(lines)) {}

    Kind kind = Kind::Failed;
    std::string lines; // what goes to standard error, whole lines
    // The page a converted file's texts look written in, and the line that says so, written
    // for the first file of the batch that looks written in that page.
    std::string otherCodePage;
    std::string codePageHint;
};

// A file no other process can open, removed when it is closed: in TMPDIR on POSIX, where
// users point large temporary files (tmpfile() takes /tmp, often a small tmpfs, whatever
// TMPDIR says).
std::FILE* SpillFile() {
#if defined(_WIN32)
    return std::tmpfile();
#else
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/wkscat-spill-XXXXXX";
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) return std::tmpfile();
    ::unlink(name.c_str());
    return StreamOnDescriptor(descriptor, "w+b");
#endif
}

// The text of a file bound for standard output, held until the file is complete so that a
// file that fails writes nothing there: in memory up to kHeldForStandardOutput, beyond that
// in a temporary file the system removes when it is closed (or still in memory where the
// system gives none).
class StandardOutputSpool {
  public:
    StandardOutputSpool() = default;
    ~StandardOutputSpool() {
        if (file_ != nullptr) std::fclose(file_);
    }
    StandardOutputSpool(const StandardOutputSpool&) = delete;
    StandardOutputSpool& operator=(const StandardOutputSpool&) = delete;

    bool add(std::string_view bytes, std::string& error) {
        if (file_ == nullptr &&
            (noFile_ || held_.size() + bytes.size() <= kHeldForStandardOutput)) {
            held_.append(bytes);
            return true;
        }
        if (file_ == nullptr) {
            file_ = SpillFile();
            if (file_ == nullptr) {
                noFile_ = true;
                held_.append(bytes);
                return true;
            }
            if (!put(held_, error)) return false;
            std::string().swap(held_);
        }
        return put(bytes, error);
    }

    // Hands what is held to the stream to, which is named so in error ("standard output").
    bool copyTo(std::FILE* to, const std::string& name, std::string& error) {
        bool written = std::fwrite(held_.data(), 1, held_.size(), to) == held_.size();
        if (file_ != nullptr && written) {
            std::rewind(file_);
            std::unique_ptr<char[]> block(new char[kOutputBufferBytes]);
            size_t got = 0;
            while (written && (got = std::fread(block.get(), 1, kOutputBufferBytes, file_)) != 0)
                written = std::fwrite(block.get(), 1, got, to) == got;
            if (written && std::ferror(file_)) {
                error =
                    "cannot read back the temporary file for " + name + ": " + std::strerror(errno);
                return false;
            }
        }
        if (!written || std::fflush(to) != 0) {
            error = "cannot write to " + name + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

  private:
    bool put(std::string_view bytes, std::string& error) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
        error = std::string("cannot write the temporary file for standard output: ") +
                std::strerror(errno);
        return false;
    }

    std::string held_;
    std::FILE* file_ = nullptr;
    bool noFile_ = false;
};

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

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec) && !ec;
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
    Batch(const ReaderModule* module, const Options& options, InputList& inputs, bool toDirectory)
        : module_(module), options_(options), inputs_(inputs), toDirectory_(toDirectory),
          progress_(inputs.namedOnly() ? options.inputs.size() : 0,
                    ErrorIsTerminal() && !options.quiet) {
        // Inputs named on the command line are known up front: none of them may be replaced
        // by an output, --overwrite or not.
        for (const std::string& input : options.inputs) inputKeys_.insert(FileKey(input));
        // So is every input of a list with --overwrite, which reads the list whole before
        // the first output: an output could replace an input listed after it otherwise. The
        // file's identity decides, not its name nor its bytes (a sheet may hold no NUL byte,
        // an output may read as a sheet).
        for (const std::string& input : options.inputs) noteInput(input);
        if (options.overwrite && !inputs.namedOnly()) {
            for (const std::string& input : inputs.readAhead()) noteInput(input);
        }
    }

    // Takes a stamp of the file system's clock in the output directory: an output found
    // there written since then was written by this run, for another input. The clock moves
    // in steps (a few milliseconds, two seconds on FAT), and a file the last run wrote may
    // share the first one: the stamp is the next step.
    void stampStart() {
        OutputFile stamp;
        std::string ignored;
        if (!stamp.create(Utf8FromPath(PathFromUtf8(options_.output) / "stamp"), ignored)) return;
        const std::optional<int64_t> first = WriteTimeOf(stamp.temporaryPath());
        if (!first) return;
        const auto deadline = std::chrono::steady_clock::now() + kClockStepWait;
        // A stop request now finds no file begun: the batch ends at once.
        while (StopRequest() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!stamp.write("+", ignored)) return;
            const std::optional<int64_t> now = WriteTimeOf(stamp.temporaryPath());
            if (now && *now > *first) {
                started_ = now;
                return;
            }
        }
        // A clock that does not move: only the names held in the window tell clashes.
    }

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
            // What takes a look at the file system is done under the list's lock alone, so
            // that the other threads need not wait for it to report: the input's identity,
            // known before its turn as a single thread knows it, and its output's name and
            // key, which take a look at every folder on the way.
            std::optional<FileIdentity> id;
            std::string output = options_.output, error;
            std::string key;
            std::optional<Outcome> outcome;
            if (input) {
                if (*input != "-") id = IdentityOf(*input);
                if (toDirectory_) {
                    outcome = guarded(*input, [&]() -> std::optional<Outcome> {
                        const auto name = OutputNameFor(*input, options_, error);
                        if (!name) return failure(*input, error);
                        output = *name;
                        key = FileKey(output);
                        return std::nullopt;
                    });
                }
            }
            lock.lock();
            listLock.unlock();
            if (!input) {
                ended_ = true;
                if (!listError.empty()) listError_ = listError;
                changed_.notify_all();
                return;
            }
            if (id) inputIds_.insert(*id);
            const uint64_t turn = nextTurn_++;
            if (toDirectory_ && !outcome) outcome = claim(lock, turn, *input, key, output);
            if (!outcome) {
                lock.unlock();
                outcome = guarded(*input, [&] { return run(*input, output, key); });
                lock.lock();
            }
            if (!key.empty()) {
                const auto held = claims_.find(key);
                if (held != claims_.end() && held->second.turn == turn) {
                    held->second.finished = true;
                    held->second.wrote = outcome->kind == Kind::Converted;
                    turnKeys_.emplace(turn, key);
                }
            }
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
            line += std::to_string(count(Kind::Converted)) + " converted";
            const std::pair<Kind, const char*> others[] = {{Kind::Skipped, "skipped"},
                                                           {Kind::Refused, "refused"},
                                                           {Kind::Unreadable, "unreadable"},
                                                           {Kind::Failed, "failed"},
                                                           {Kind::Stopped, "unfinished, removed"}};
            for (const auto& [kind, name] : others) {
                if (count(kind) != 0) line += ", " + std::to_string(count(kind)) + " " + name;
            }
            std::cerr << line << "\n";
        }
        if (stop != 0) return 128 + stop;
        const bool failed =
            count(Kind::Refused) + count(Kind::Unreadable) + count(Kind::Failed) != 0;
        return failed || !listError_.empty() ? 2 : 0;
    }

  private:
    size_t count(Kind kind) const { return counts_[static_cast<size_t>(kind)]; }

    static Outcome failure(const std::string& input, const std::string& error,
                           Kind kind = Kind::Failed) {
        // A message that names standard input itself needs no "-" before it.
        if (input == "-" && error.rfind("standard input", 0) == 0) {
            return {kind, "wkscat: " + error + "\n"};
        }
        return {kind, "wkscat: " + Printable(input) + ": " + error + "\n"};
    }

    // Whatever one file's work throws is that file's failure: it never ends the batch, nor
    // the process with the batch's outputs half made.
    template <typename Work>
    static auto guarded(const std::string& input, Work&& work) -> decltype(work()) {
        try {
            return work();
        } catch (const std::bad_alloc&) {
            return failure(input, "out of memory");
        } catch (const std::exception& e) {
            return failure(input, "cannot convert it: " + Printable(e.what()));
        }
    }

    // Remembers the file an input names (under lock_ once the threads run).
    void noteInput(const std::string& input) {
        if (input == "-") return;
        if (const auto id = IdentityOf(input)) inputIds_.insert(*id);
    }

    // Whether the file under output's name is one of the inputs read so far.
    bool isInput(const std::string& output) {
        const auto id = IdentityOf(output);
        const std::lock_guard<std::mutex> hold(lock_);
        return id && inputIds_.count(*id) != 0;
    }

    // Holds the output name for this turn. A name held by an earlier file still running is
    // waited for, so that the earlier input has it whichever thread is quicker. Returns the
    // outcome when the file cannot go on.
    std::optional<Outcome> claim(std::unique_lock<std::mutex>& lock, uint64_t turn,
                                 const std::string& input, const std::string& key,
                                 const std::string& output) {
        auto held = claims_.find(key);
        while (held != claims_.end() && !held->second.finished && StopRequest() == 0) {
            changed_.wait(lock);
            held = claims_.find(key);
        }
        if (StopRequest() != 0) return Outcome{Kind::Stopped, {}};
        if (held != claims_.end()) {
            if (held->second.wrote) {
                return failure(input, "its output " + Printable(output) + " is already taken by " +
                                          Printable(held->second.input));
            }
            held->second = Claim{turn, input};
        } else {
            claims_.emplace(key, Claim{turn, input});
        }
        return std::nullopt;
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
        const auto key = turnKeys_.find(turn);
        if (key == turnKeys_.end()) return;
        const auto held = claims_.find(key->second);
        if (held != claims_.end() && held->second.turn == turn) claims_.erase(held);
        turnKeys_.erase(key);
    }

    void report(const Outcome& outcome) {
        ++counts_[static_cast<size_t>(outcome.kind)];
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
        if (outcome.kind != Kind::Stopped) {
            progress_.finished(outcome.kind != Kind::Converted && outcome.kind != Kind::Skipped);
        }
    }

    // Why an existing output stands in the way, or nothing when it may go on (replaced
    // with --overwrite); Skipped with --skip-existing.
    std::optional<Outcome> existing(const std::string& input, const std::string& output) {
        std::error_code ec;
        // A link to nothing holds the name as a file would: the output could not be put in
        // its place without replacing it. Nothing is lost when it is.
        const fs::path path = PathFromUtf8(output);
        const bool exists = fs::exists(path, ec);
        const bool linkToNothing = !exists && fs::is_symlink(path, ec);
        if (!exists && !linkToNothing) return std::nullopt;
        const std::optional<int64_t> written = exists ? WriteTimeOf(output) : std::nullopt;
        if (started_ && written && *written >= *started_) {
            return failure(input, "its output " + Printable(output) +
                                      " was written by this run, for an earlier input");
        }
        if (options_.skipExisting) return Outcome{Kind::Skipped, {}};
        if (!options_.overwrite) {
            return failure(input, "its output " + Printable(output) +
                                      " exists (--overwrite replaces it, --skip-existing "
                                      "leaves the input alone)");
        }
        // An xlsx file is a zip archive, binary throughout: one may give way to an xlsx output.
        if (!linkToNothing && LooksBinary(output) != false &&
            !(options_.format == Format::Xlsx && StartsAsZip(output))) {
            return failure(input, "its output " + Printable(output) +
                                      " exists and is not a text file: not replaced, even with "
                                      "--overwrite");
        }
        return std::nullopt;
    }

    // key: output's FileKey when the caller has it, else empty.
    Outcome run(const std::string& input, const std::string& output, const std::string& key) {
        // A device or a pipe named by -o (/dev/null, /dev/stdout, >(gzip >x.gz)) is written
        // into as standard output is: a file renamed onto it would take the device's place.
        bool intoStream = false;
        if (!output.empty()) {
            if (SameFile(input, output)) {
                return failure(input, "the output " + Printable(output) + " is the input itself");
            }
            if (inputKeys_.count(key.empty() ? FileKey(output) : key) != 0 || isInput(output)) {
                return failure(input, "its output " + Printable(output) + " is one of the inputs");
            }
            switch (ExistingKindOf(output)) {
            case Existing::Stream:
                if (!toDirectory_) {
                    intoStream = true;
                    break;
                }
                [[fallthrough]];
            case Existing::Special:
                return failure(input, "its output " + Printable(output) +
                                          " exists and is not a regular file: not replaced");
            case Existing::Other:
                if (auto stands = existing(input, output)) return *stands;
                break;
            }
        }
        std::string error;
        ConvertReport report;
        // The text is made as the sheet is read, a block at a time (each block is where a
        // stop request is heard). A file gets it under a temporary name beside its output,
        // made with the first block, so a sheet refused before any output leaves no file or
        // folder, and renamed into place once complete.
        OutputFile file;
        bool created = false;
        StandardOutputSpool spool;
        OutputBuffer out([&](std::string_view bytes, std::string& sinkError) {
            if (StopRequest() != 0) {
                sinkError = "stopped";
                return false;
            }
            if (output.empty() || intoStream) return spool.add(bytes, sinkError);
            if (!created) {
                if (!prepare(output, file, sinkError)) return false;
                created = true;
            }
            return file.write(bytes, sinkError);
        });
        // xlsx is written whole by its writer, into the same temporary file.
        const PartPath partPath = [&](std::string& path, std::string& pathError) {
            path.clear();
            if (output.empty() || intoStream) return true;
            if (!created && !prepare(output, file, pathError)) return false;
            created = true;
            path = file.temporaryPath();
            return true;
        };
        const ConvertResult result = ConvertFile(module_, options_, input, out, report, partPath);
        error = report.error;
        if (StopRequest() != 0 && result != ConvertResult::Converted) return {Kind::Stopped, {}};
        Outcome done{Kind::Converted, {}};
        for (const std::string& warning : report.warnings) {
            done.lines += "wkscat: " + Printable(input) + ": " + warning + "\n";
        }
        if (!report.note.empty() && !options_.quiet) {
            done.lines += "wkscat: " + Printable(input) + ": " + report.note + "\n";
        }
        if (!report.otherCodePage.empty() && !options_.quiet) {
            done.otherCodePage = report.otherCodePage;
            done.codePageHint = "wkscat: " + Printable(input) +
                                ": note: the texts look written in " + report.otherCodePage +
                                ", not cp1252: try --codepage " + report.otherCodePage +
                                " (or auto)\n";
        }
        switch (result) {
        case ConvertResult::Converted: break;
        case ConvertResult::Unreadable: return failure(input, error, Kind::Unreadable);
        case ConvertResult::Refused: return failure(input, error, Kind::Refused);
        case ConvertResult::OutOfMemory: return failure(input, error);
        case ConvertResult::Stopped: return {Kind::Stopped, {}};
        case ConvertResult::WriteFailed: {
            Outcome failed = failure(input, error);
            failed.lines = done.lines + failed.lines;
            return failed;
        }
        }
        if (output.empty()) {
            if (!spool.copyTo(stdout, "standard output", error)) return failure(input, error);
            return done;
        }
        if (intoStream) {
            if (!copyIntoStream(spool, output, error)) {
                if (StopRequest() != 0) return {Kind::Stopped, {}};
                Outcome failed = failure(input, error);
                failed.lines = done.lines + failed.lines;
                return failed;
            }
            return done;
        }
        // An empty output still makes its file.
        if (!created && !prepare(output, file, error)) {
            Outcome failed = failure(input, error);
            failed.lines = done.lines + failed.lines;
            return failed;
        }
        if (!commit(output, file, error)) {
            if (StopRequest() != 0) return {Kind::Stopped, {}};
            Outcome failed = failure(input, error);
            failed.lines = done.lines + failed.lines;
            return failed;
        }
        return done;
    }

    // Writes a complete text into the device or pipe at output. Opened only now, so that a
    // pipe's reader sees nothing of a file that fails; a FIFO is waited on until its reader
    // comes, or a stop request.
    static bool copyIntoStream(StandardOutputSpool& spool, const std::string& output,
                               std::string& error) {
        std::FILE* stream = OpenExisting(output);
        if (stream == nullptr) {
            error = "cannot write " + Printable(output) + ": " + std::strerror(errno);
            return false;
        }
        bool copied = spool.copyTo(stream, Printable(output), error);
        if (std::fclose(stream) != 0 && copied) {
            error = "cannot write to " + Printable(output) + ": " + std::strerror(errno);
            copied = false;
        }
        return copied;
    }

    // Makes the output's folder where the names are relative, and its temporary file.
    bool prepare(const std::string& output, OutputFile& file, std::string& error) {
        if (options_.relative) {
            std::error_code ec;
            fs::create_directories(PathFromUtf8(output).parent_path(), ec);
            if (ec) {
                error = "cannot make the folder of " + Printable(output) + ": " + ec.message();
                return false;
            }
        }
        return file.create(output, error);
    }

    bool commit(const std::string& output, OutputFile& file, std::string& error) {
        if (StopRequest() != 0) return false;
        // Looked at again just before the rename: the input may have been put there since.
        if (isInput(output)) {
            error = "its output " + Printable(output) + " is one of the inputs";
            return false;
        }
        switch (file.commit(options_.overwrite, error)) {
        case OutputFile::Commit::Done: return true;
        case OutputFile::Commit::Exists:
            error = "its output " + Printable(output) +
                    " appeared while it was converted: not replaced";
            return false;
        case OutputFile::Commit::Failed: break;
        }
        return false;
    }

    const ReaderModule* module_; // null: the reader linked in
    const Options& options_;
    InputList& inputs_;
    const bool toDirectory_;
    std::unordered_set<std::string> inputKeys_;
    std::unordered_set<FileIdentity, FileIdentityHash> inputIds_; // guarded by lock_
    std::optional<int64_t> started_;

    std::mutex listLock_; // guards inputs_, taken before lock_
    std::mutex lock_;     // guards everything below
    std::condition_variable changed_;
    uint64_t nextTurn_ = 0, reportTurn_ = 0;
    bool ended_ = false;
    std::string listError_;
    std::map<uint64_t, Outcome> finished_;          // done, waiting for their turn
    std::unordered_map<std::string, Claim> claims_; // output key -> who holds it
    std::unordered_map<uint64_t, std::string> turnKeys_;
    size_t counts_[6] = {};
    std::unordered_set<std::string> hintedPages_; // the pages a hint named, by report()
    Progress progress_;
};

} // namespace

int RunBatch(const ReaderModule* module, const Options& options) {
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
