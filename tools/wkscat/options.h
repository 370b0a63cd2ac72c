// What the command line asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wkscat {

enum class Format { Jsonl, Csv, Html };
enum class Encoding { Utf8, Raw };

struct Options {
    std::vector<std::string> inputs;
    Format format = Format::Csv;
    std::string output;               // empty: standard output
    std::string modulePath;           // empty: beside the program
    std::optional<std::string> locale; // unset: the user's locale
    Encoding encoding = Encoding::Utf8;
    bool keepPadding = false;
    unsigned jobs = 1;
};

// The file name extension of a format's output, with its dot.
const char* ExtensionOf(Format format);

// Parses the command line. Returns the exit status to end with at once (0 after --help,
// 1 after a usage error, with its message already written), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

} // namespace wkscat
