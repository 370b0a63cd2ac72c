// What the command line asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codepage.h"

namespace wkscat {

enum class Format { Jsonl, Csv, Html, Xlsx };
enum class Encoding { Utf8, Raw };
// Where the code page of a file's texts comes from: Windows-1252 unasked (with a hint when the
// texts look like another page), the --codepage named, or a guess for each file.
enum class CodePageChoice { Default, Named, Guessed };

// A block of cells by its corners, 1-based as the cells' positions are: first <= last.
struct CellRange {
    uint32_t firstRow = 1, firstColumn = 1;
    uint32_t lastRow = 1, lastColumn = 1;
    bool holds(uint32_t row, uint32_t column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

struct Options {
    std::vector<std::string> inputs; // "-" is standard input
    std::string filesFrom;           // a list of inputs, "-" for standard input; empty: none
    bool nulSeparated = false;       // the list's paths end in NUL, not in a line end
    Format format = Format::Csv;
    std::string output;        // empty: standard output
    bool relative = false;     // outputs keep their inputs' folders under -o DIR
    bool overwrite = false;    // an existing output may be replaced
    bool skipExisting = false; // an input whose output exists is left alone
    // Set: read through a reader module build at this path (empty: the one beside the
    // program, or the one installed with it) instead of the reader linked in.
    std::optional<std::string> modulePath;
    std::optional<std::string> locale; // unset: the user's locale
    Encoding encoding = Encoding::Utf8;
    CodePage codePage = CodePage::Windows1252(); // of the file's texts, unless guessed
    CodePageChoice codePageChoice = CodePageChoice::Default;
    bool keepPadding = false;
    bool values = false; // CSV: each cell's value rather than its text
    bool strict = false; // a sheet that may be another program's is refused, not warned of
    char delimiter = ',';
    bool bom = false;
    bool lineFeedOnly = false;      // CSV: records end in LF, not CR LF
    bool quoteAll = false;          // CSV: every field quoted, not only those that need it
    std::optional<CellRange> range; // set: only the cells inside are written
    uint64_t heapLimit = 0;         // bytes the module may hold per file; 0: no bound
    unsigned jobs = 1;
    // How a large file is read in parts on several threads (parts/parted_conversion.h): 0 leaves
    // the number to the machine's cores and --jobs, and reads a small file whole; set, every file
    // of a format parts serve is read in that many parts of blocks of that many cell records
    // (0: kPartBlockRecords). No option sets them: tests read small sheets in small parts.
    unsigned readingParts = 0;
    uint32_t readingBlock = 0;
    bool quiet = false;
    bool showVersion = false;
};

// The file name extension of a format's output, with its dot.
const char* ExtensionOf(Format format);

// The format an output's name asks for by its extension (.jsonl or .json, .csv, .html,
// .xlsx, in any case), or nothing.
std::optional<Format> FormatOfName(const std::string& path);
// The format's name as --format takes it.
const char* FormatName(Format format);

// Writes "wkscat: <message>" with the hint to --help that every usage error ends with, and
// returns the exit status of a usage error.
int UsageError(const std::string& message);

// Parses the command line. Returns the exit status to end with at once (0 after --help,
// 1 after a usage error, with its message already written), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

} // namespace wkscat
