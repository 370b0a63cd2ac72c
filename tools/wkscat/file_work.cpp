#include "file_work.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "convert.h"
#include "input/file_names.h"
#include "output/output_file.h"
#include "output/standard_output_spool.h"
#include "system/stop_signal.h"
#include "writers/output_buffer.h"

namespace wkscat {

namespace fs = std::filesystem;

namespace {

// The longest wait for the file system's clock to take its next step.
constexpr auto kClockStepWait = std::chrono::seconds(3);

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec) && !ec;
}

// A failure after what the conversion had already said (its warnings and note), which its
// lines follow.
FileOutcome AfterLines(const FileOutcome& said, FileOutcome failed) {
    failed.lines = said.lines + failed.lines;
    return failed;
}

} // namespace

FileOutcome Failure(const std::string& input, const std::string& error, Outcome outcome) {
    // A message that names standard input itself needs no "-" before it.
    if (input == "-" && error.rfind("standard input", 0) == 0) {
        return {outcome, "wkscat: " + error + "\n"};
    }
    return {outcome, "wkscat: " + Printable(input) + ": " + error + "\n"};
}

void KnownInputs::note(const std::string& input) {
    if (input == "-") return;
    const auto id = IdentityOf(input);
    const std::lock_guard<std::mutex> hold(lock_);
    if (id) ids_.insert(*id);
}

bool KnownInputs::isInput(const std::string& output) {
    const auto id = IdentityOf(output);
    return id && isInput(*id);
}

bool KnownInputs::isInput(const FileIdentity& id) {
    const std::lock_guard<std::mutex> hold(lock_);
    return ids_.count(id) != 0;
}

// Takes a stamp of the file system's clock in the output directory: an output found
// there written since then was written by this run, for another input. The clock moves
// in steps (a few milliseconds, two seconds on FAT), and a file the last run wrote may
// share the first one: the stamp is the next step.
void FileWork::stampStart() {
    std::error_code ec;
    const std::string folder =
        Utf8FromPath(fs::weakly_canonical(fs::absolute(PathFromUtf8(options_.output), ec), ec));
    const auto under = [&](const std::string& top) {
        return folder.compare(0, top.size(), top) == 0 &&
               (folder.size() == top.size() || folder[top.size()] == '/');
    };
    plainFolder_ = !ec && !folder.empty() && !under("/proc") && !under("/dev");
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

// Why an existing output stands in the way, or nothing when it may go on (replaced
// with --overwrite); Skipped with --skip-existing.
std::optional<FileOutcome> FileWork::existing(const std::string& input, const std::string& output) {
    std::error_code ec;
    // A link to nothing holds the name as a file would: the output could not be put in
    // its place without replacing it. Nothing is lost when it is.
    const fs::path path = PathFromUtf8(output);
    const bool exists = fs::exists(path, ec);
    const bool linkToNothing = !exists && fs::is_symlink(path, ec);
    if (!exists && !linkToNothing) return std::nullopt;
    return existing(input, output, linkToNothing, exists ? WriteTimeOf(output) : std::nullopt);
}

// The same, for a name known to hold something: a link to nothing, or a file last written
// at written.
std::optional<FileOutcome> FileWork::existing(const std::string& input, const std::string& output,
                                              bool linkToNothing, std::optional<int64_t> written) {
    if (started_ && written && *written >= *started_) {
        return Failure(input, "its output " + Printable(output) +
                                  " was written by this run, for an earlier input");
    }
    if (options_.skipExisting) return FileOutcome{Outcome::Skipped, {}};
    if (!options_.overwrite) {
        return Failure(input, "its output " + Printable(output) +
                                  " exists (--overwrite replaces it, --skip-existing "
                                  "leaves the input alone)");
    }
    // An xlsx file is a zip archive, binary throughout: one may give way to an xlsx output.
    if (!linkToNothing && LooksBinary(output) != false &&
        !(options_.format == Format::Xlsx && StartsAsZip(output))) {
        return Failure(input, "its output " + Printable(output) +
                                  " exists and is not a text file: not replaced, even with "
                                  "--overwrite");
    }
    return std::nullopt;
}

FileOutcome FileWork::run(const std::string& input, const std::string& output,
                          const std::string& key, const OutputStanding* looked) {
    bool intoStream = false;
    if (!output.empty()) {
        if (auto refused = refusal(input, output, key, looked, intoStream)) return *refused;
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
            // An output given whole, as a batch's small sheets give theirs, has no name until
            // it is complete; one written over time keeps a temporary name beside its target.
            if (!prepare(output, file, sinkError, out.flushing())) return false;
            created = true;
        }
        return file.write(bytes, sinkError);
    });
    // xlsx is written whole by its writer, into the same temporary file.
    const PartPath partPath = [&](std::string& path, std::string& pathError) {
        path.clear();
        if (output.empty() || intoStream) return true;
        if (!created && !prepare(output, file, pathError, false)) return false;
        created = true;
        path = file.temporaryPath();
        return true;
    };
    const Outcome result = ConvertFile(module_, options_, input, out, report, partPath);
    error = report.error;
    if (StopRequest() != 0 && result != Outcome::Converted) return {Outcome::Stopped, {}};
    FileOutcome done{Outcome::Converted, {}};
    for (const std::string& warning : report.warnings) {
        done.lines += "wkscat: " + Printable(input) + ": " + warning + "\n";
    }
    if (!report.note.empty() && !options_.quiet) {
        done.lines += "wkscat: " + Printable(input) + ": " + report.note + "\n";
    }
    if (!report.otherCodePage.empty() && !options_.quiet) {
        done.otherCodePage = report.otherCodePage;
        done.codePageHint = "wkscat: " + Printable(input) + ": note: the texts look written in " +
                            report.otherCodePage + ", not cp1252: try --codepage " +
                            report.otherCodePage + " (or auto)\n";
    }
    switch (result) {
    case Outcome::Converted:
    case Outcome::Empty:
    case Outcome::Skipped: break;
    case Outcome::Stopped: return {Outcome::Stopped, {}};
    case Outcome::WriteFailed: return AfterLines(done, Failure(input, error, result));
    case Outcome::Unreadable:
    case Outcome::Refused:
    case Outcome::OutOfMemory:
    case Outcome::Failed: return Failure(input, error, result);
    }
    if (output.empty()) {
        if (!spool.copyTo(stdout, "standard output", error)) return Failure(input, error);
        return done;
    }
    if (intoStream) {
        if (!copyIntoStream(spool, output, error)) {
            if (StopRequest() != 0) return {Outcome::Stopped, {}};
            return AfterLines(done, Failure(input, error));
        }
        return done;
    }
    // An empty output still makes its file.
    if (!created && !prepare(output, file, error, true)) {
        return AfterLines(done, Failure(input, error));
    }
    if (!commit(output, file, error)) {
        if (StopRequest() != 0) return {Outcome::Stopped, {}};
        return AfterLines(done, Failure(input, error));
    }
    return done;
}

// Why output may not be written for input, or nothing when it may; intoStream set when
// output is a device or a pipe to write into.
std::optional<FileOutcome> FileWork::refusal(const std::string& input, const std::string& output,
                                             const std::string& key, const OutputStanding* looked,
                                             bool& intoStream) {
    bool handled = false;
    auto refused = refusalAtOnce(input, output, key, looked, handled);
    if (handled) return refused;
    if (SameFile(input, output)) {
        return Failure(input, "the output " + Printable(output) + " is the input itself");
    }
    if (inputs_.named(output, key) || inputs_.isInput(output)) {
        return Failure(input, "its output " + Printable(output) + " is one of the inputs");
    }
    // A device or a pipe named by -o (/dev/null, /dev/stdout, >(gzip >x.gz)) is written
    // into as standard output is: a file renamed onto it would take the device's place.
    switch (ExistingKindOf(output)) {
    case Existing::Stream:
        if (!toDirectory_) {
            intoStream = true;
            break;
        }
        [[fallthrough]];
    case Existing::Special:
        return Failure(input, "its output " + Printable(output) +
                                  " exists and is not a regular file: not replaced");
    case Existing::Other: return existing(input, output);
    }
    return std::nullopt;
}

// The same questions answered from one look at the name, where the batch's folder makes
// that enough: each of them asked apart looks again, a dozen system calls for a file whose
// output is mostly nothing yet. handled: false when the look could not tell (a link under
// the name), and the questions are asked one by one.
std::optional<FileOutcome> FileWork::refusalAtOnce(const std::string& input,
                                                   const std::string& output,
                                                   const std::string& key,
                                                   const OutputStanding* looked, bool& handled) {
    handled = false;
    if (!plainFolder_ || !toDirectory_) return std::nullopt;
    const OutputStanding standing = looked != nullptr ? *looked : LookAtOutput(output);
    if (standing.state == OutputStanding::State::Unknown) return std::nullopt;
    handled = true;
    const bool present = standing.state == OutputStanding::State::File;
    if (present && IdentityOf(input) == std::optional<FileIdentity>(standing.identity)) {
        return Failure(input, "the output " + Printable(output) + " is the input itself");
    }
    if (inputs_.named(output, key) || (present && inputs_.isInput(standing.identity))) {
        return Failure(input, "its output " + Printable(output) + " is one of the inputs");
    }
    if (!present) return std::nullopt;
    if (standing.kind != Existing::Other) {
        return Failure(input, "its output " + Printable(output) +
                                  " exists and is not a regular file: not replaced");
    }
    return existing(input, output, false, standing.writeTime);
}

// Writes a complete text into the device or pipe at output. Opened only now, so that a
// pipe's reader sees nothing of a file that fails; a FIFO is waited on until its reader
// comes, or a stop request.
bool FileWork::copyIntoStream(StandardOutputSpool& spool, const std::string& output,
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
bool FileWork::prepare(const std::string& output, OutputFile& file, std::string& error,
                       bool whole) {
    if (options_.relative) {
        std::error_code ec;
        fs::create_directories(PathFromUtf8(output).parent_path(), ec);
        if (ec) {
            error = "cannot make the folder of " + Printable(output) + ": " + ec.message();
            return false;
        }
    }
    return whole ? file.createUnnamed(output, error) : file.create(output, error);
}

bool FileWork::commit(const std::string& output, OutputFile& file, std::string& error) {
    if (StopRequest() != 0) return false;
    // Looked at again just before a rename that replaces: the input may have been put there
    // since. One that does not replace leaves whatever came there alone, and is told which.
    if (options_.overwrite && inputs_.isInput(output)) {
        error = "its output " + Printable(output) + " is one of the inputs";
        return false;
    }
    switch (file.commit(options_.overwrite, error)) {
    case OutputFile::Commit::Done: return true;
    case OutputFile::Commit::Exists:
        error = inputs_.isInput(output)
                    ? "its output " + Printable(output) + " is one of the inputs"
                    : "its output " + Printable(output) +
                          " appeared while it was converted: not replaced";
        return false;
    case OutputFile::Commit::Failed: break;
    }
    return false;
}

} // namespace wkscat
