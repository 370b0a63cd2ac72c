// File names are UTF-8 inside wkscat on every system; these turn them into the system's own
// form at the edges, so that on Windows a name outside the ANSI code page survives.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace wkscat {

std::filesystem::path PathFromUtf8(const std::string& name);
std::string Utf8FromPath(const std::filesystem::path& path);

// fopen for a UTF-8 name; errno tells why it failed.
std::FILE* OpenFile(const std::string& name, const char* mode);
// OpenFile(name, "rb") for a sheet to read, which a directory is not: null with errno EISDIR
// for one, told on POSIX by the look the open takes anyway rather than by one of its own.
std::FILE* OpenInput(const std::string& name);

#if !defined(_WIN32)
// fdopen that closes the descriptor when it fails, keeping fdopen's errno: the descriptor is
// the stream's from here on either way.
std::FILE* StreamOnDescriptor(int descriptor, const char* mode);
#endif

#if defined(_WIN32)
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
#endif

} // namespace wkscat
