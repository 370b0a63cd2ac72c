// An output is written under a temporary name beside its target and renamed into place when
// complete, so that no reader ever finds a partial output under the final name: not after a
// full disk, not after the batch is stopped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wkscat {

class OutputFile {
  public:
    OutputFile() = default;
    // Removes the temporary file unless it was renamed into place.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates a new temporary file in the directory of target. False with the reason in
    // error when it cannot.
    bool create(const std::string& target, std::string& error);
    // The same, where the system can, as a file with no name at all until it is put under
    // its target's (then temporaryPath() is empty): nothing to remove should the process
    // end however it ends, and one change to the directory where a named temporary makes
    // three (made, removed by the rename, and the target's added). Falls back to create.
    bool createUnnamed(const std::string& target, std::string& error);
    bool write(std::string_view bytes, std::string& error);

    enum class Commit { Done, Exists, Failed };
    // Closes the file and renames it onto its target. An existing target is replaced only
    // when replace says so; otherwise Exists, and the temporary file is removed.
    Commit commit(bool replace, std::string& error);

    const std::string& temporaryPath() const { return temporary_; }

  private:
    bool close(std::string& error);
    void discard();
    Commit commitUnnamed(bool replace, std::string& error);

    int descriptor_ = -1;
    int slot_ = -1; // where a request that ends the process at once finds the temporary
    std::string target_;
    std::string temporary_;
    bool unnamed_ = false; // made by createUnnamed, and not yet under any name
};

// Removes the temporaries of every OutputFile open now. Only what a signal handler may do:
// called on a stop request that ends the process at once.
void RemoveTemporariesNow();

// Removes the temporaries in directory (and in its folders, with below) left by runs of
// this host that no longer run, as a run ended by SIGKILL or a crash leaves them; returns
// their paths. A temporary's name holds the host and the PID of the run that made it:
// another host's, in a directory shared between machines, is left alone.
std::vector<std::string> RemoveStaleTemporaries(const std::string& directory, bool below);

// The last write time of the file at path, in the file system's own units (nanoseconds
// on POSIX, 100 ns on Windows); nothing when it cannot be read.
std::optional<int64_t> WriteTimeOf(const std::string& path);

// Whether the file at path holds a NUL byte in its first 4 KiB, as every spreadsheet does
// (its first record header) and no output of wkscat does. Nothing when it cannot be read.
std::optional<bool> LooksBinary(const std::string& path);

} // namespace wkscat
