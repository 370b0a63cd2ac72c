// What already stands under an output's name, where it decides how the output is written:
// a device, a pipe or a descriptor's name is written into, never replaced by a file.
#pragma once

#include <cstdio>
#include <string>

namespace wkscat {

enum class Existing {
    Stream,  // a character device, a pipe or a descriptor's name: written into
    Special, // a block device or a socket: left alone
    Other,   // a file, a directory, or nothing
};

Existing ExistingKindOf(const std::string& path);

// Opens the device or pipe at path for writing, without making a file in its place should
// it have gone since it was looked at. A descriptor's name gives a copy of the descriptor,
// so that a file it is open on is written where the descriptor stands (appended to, when
// opened so), not from its start as a second opening would. errno tells why it failed.
std::FILE* OpenExisting(const std::string& path);

} // namespace wkscat
