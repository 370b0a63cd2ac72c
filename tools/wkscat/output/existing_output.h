// What already stands under an output's name, where it decides how the output is written:
// a device, a pipe or a descriptor's name is written into, never replaced by a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace wkscat {

enum class Existing {
    Stream,  // a character device, a pipe or a descriptor's name: written into
    Special, // a block device or a socket: left alone
    Other,   // a file, a directory, or nothing
};

Existing ExistingKindOf(const std::string& path);

// Whether the file at path begins as a zip archive does (PK\3\4), as every xlsx file does.
bool StartsAsZip(const std::string& path);

// Opens the device or pipe at path for writing, without making a file in its place should
// it have gone since it was looked at. A descriptor's name gives a copy of the descriptor,
// so that a file it is open on is written where the descriptor stands (appended to, when
// opened so), not from its start as a second opening would. errno tells why it failed.
std::FILE* OpenExisting(const std::string& path);

// What tells one file from every other whatever its names: the device and the inode on
// POSIX, the volume and the file index on Windows. Two names (a hard link, a path through
// a link, a case variant) of one file have one identity; nothing when path names no file.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
struct FileIdentityHash {
    size_t operator()(const FileIdentity& id) const {
        return static_cast<size_t>(id.file * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

// What stands under an output's name, from one look that does not follow a link there, for
// the checks of a batch's thousands of outputs: Unknown (a link, a name that cannot be
// looked at, and on Windows) leaves the caller to ask each question on its own.
struct OutputStanding {
    enum class State { Nothing, File, Unknown };
    State state = State::Unknown;
    bool link = false; // Unknown for a link under the name
    // For File:
    Existing kind = Existing::Other;
    FileIdentity identity;
    int64_t writeTime = 0; // as WriteTimeOf gives it
};
OutputStanding LookAtOutput(const std::string& path);

} // namespace wkscat
