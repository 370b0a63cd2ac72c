// One file of a batch: its conversion and its output put in place, and what became of it
// (FileOutcome). The batch (batch.cpp) schedules the files and reports them in turn.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "input/printable.h"
#include "module_loader.h"
#include "options.h"
#include "outcome.h"
#include "output/existing_output.h"
#include "output/output_name.h"

namespace wkscat {

class OutputFile;
class StandardOutputSpool;

// What became of one file, and what is said of it.
struct FileOutcome {
    FileOutcome(Outcome outcome = Outcome::Failed, std::string lines = {})
        : outcome(outcome), lines(std::move(lines)) {}

    Outcome outcome = Outcome::Failed;
    std::string lines; // what goes to standard error, whole lines
    // The page a converted file's texts look written in, and the line that says so, written
    // for the first file of the batch that looks written in that page.
    std::string otherCodePage;
    std::string codePageHint;
};

// A file's failure, told as its line on standard error.
FileOutcome Failure(const std::string& input, const std::string& error,
                    Outcome outcome = Outcome::Failed);

// Whatever one file's work throws is that file's failure: it never ends the batch, nor
// the process with the batch's outputs half made.
template <typename Work> auto Guarded(const std::string& input, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return Failure(input, "out of memory");
    } catch (const std::exception& e) {
        return Failure(input, "cannot convert it: " + Printable(e.what()));
    }
}

// The files the batch's inputs name, which no output may take the place of: those named on
// the command line (and listed ahead with --overwrite) by name, and every input read so far by
// the file's identity. Shared by the batch's threads.
class KnownInputs {
  public:
    // Before the threads start: an input known by name.
    void name(const std::string& input) { keys_.insert(FileKey(input)); }
    // Remembers the file an input names.
    void note(const std::string& input);
    // Whether output is the name of an input named up front; key: output's FileKey when the
    // caller has it, else empty.
    bool named(const std::string& output, const std::string& key = {}) const {
        return keys_.count(key.empty() ? FileKey(output) : key) != 0;
    }
    // Whether the file under output's name is one of the inputs read so far.
    bool isInput(const std::string& output);
    // Whether the file of this identity is one of the inputs read so far.
    bool isInput(const FileIdentity& id);

  private:
    std::unordered_set<std::string> keys_;
    std::mutex lock_; // guards ids_
    std::unordered_set<FileIdentity, FileIdentityHash> ids_;
};

class FileWork {
  public:
    // module: null for the reader linked in. toDirectory: the outputs go to a directory of
    // them, one a file.
    FileWork(const wkshost::ReaderModule* module, const Options& options, bool toDirectory,
             KnownInputs& inputs)
        : module_(module), options_(options), toDirectory_(toDirectory), inputs_(inputs) {}

    // Takes a stamp of the file system's clock in the output directory, before the files
    // start: an output found there written since then was written by this run.
    void stampStart();

    // Converts input into output (empty: standard output). key: output's FileKey when the
    // caller has it, else empty. looked: what LookAtOutput(output) found just before, when
    // the caller has looked.
    FileOutcome run(const std::string& input, const std::string& output,
                    const std::string& key = {}, const OutputStanding* looked = nullptr);

  private:
    std::optional<FileOutcome> existing(const std::string& input, const std::string& output);
    std::optional<FileOutcome> existing(const std::string& input, const std::string& output,
                                        bool linkToNothing, std::optional<int64_t> written);
    std::optional<FileOutcome> refusal(const std::string& input, const std::string& output,
                                       const std::string& key, const OutputStanding* looked,
                                       bool& intoStream);
    std::optional<FileOutcome> refusalAtOnce(const std::string& input, const std::string& output,
                                             const std::string& key, const OutputStanding* looked,
                                             bool& handled);
    static bool copyIntoStream(StandardOutputSpool& spool, const std::string& output,
                               std::string& error);
    // whole: the output is written at once, and its file may have no name until committed.
    bool prepare(const std::string& output, OutputFile& file, std::string& error, bool whole);
    bool commit(const std::string& output, OutputFile& file, std::string& error);

    const wkshost::ReaderModule* module_; // null: the reader linked in
    const Options& options_;
    const bool toDirectory_;
    KnownInputs& inputs_;
    std::optional<int64_t> started_;
    // Set once a batch: its outputs' folder is none of the system's names for descriptors,
    // so that an output's name stands for a descriptor only through a link of its own.
    bool plainFolder_ = false;
};

} // namespace wkscat
