#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "code_page_guess.h"
#include "input/file_names.h"
#include "input/printable.h"
#include "system/console.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace wkscat {

namespace {

// A batch gains nothing from more threads than there are processors; the bound keeps a
// mistyped count from starting thousands of threads.
constexpr unsigned kMaxJobs = 256;

// The --codepage that asks for a guess of each file's.

// A sheet's last column (IV) and row, the bounds of a --range.
constexpr uint32_t kMaxColumn = 256;
constexpr uint32_t kMaxRow = 65536;

// The help is written here, not by the argument parser: grouped as a user looks for an
// option, wrapped for an 80-column terminal, and without the parser's notation for types
// and ranges. help2man makes the manual page of it: "Options:" opens its OPTIONS section,
// each group (a line ending in a colon) a subsection.
constexpr char kUsage[] = "Usage: wkscat [OPTION]... [FILE]...\n"
                          "  or:  wkscat [OPTION]... --files-from LIST -o DIRECTORY\n";

constexpr char kDescription[] =
    "Turns Works spreadsheets (.wks) into xlsx, JSON Lines, CSV or HTML. With one input "
    "(- or none: standard input) the result goes to standard output or to -o FILE, whose "
    "extension (.xlsx, .jsonl or .json, .csv, .html) picks the format when --format does "
    "not; with several, or a --files-from list, -o names a directory that receives one "
    "output per input (same base name, the format's extension). Every output is written "
    "under a temporary name and renamed into place when complete; an existing file is "
    "never replaced without --overwrite.\n"
    "\n"
    "Exit status: 0 when every file was converted or skipped, 1 for a usage error, 2 when "
    "any file failed, 129, 130 or 143 when stopped by SIGHUP, SIGINT or SIGTERM.";

struct HelpEntry {
    const char* label; // the option as typed, with its value's name; nullptr: a group
    const char* text;  // the group's name, or what the option does
};

constexpr HelpEntry kHelp[] = {
    {nullptr, "Input"},
    {"FILE...", "The spreadsheets to convert; - (or none, when standard input is not a "
                "terminal) reads standard input"},
    {"--files-from LIST",
     "Also convert the files this list names, one path a line (- reads the list from "
     "standard input); read as the batch goes, so a list of any length takes no more "
     "memory, except with --overwrite, which reads it whole first so that no output "
     "replaces a listed input. Needs -o DIRECTORY"},
    {"-0, --null", "The --files-from list ends each path with a NUL byte (find -print0), not "
                   "a line end"},
    {nullptr, "Output"},
    {"--format FORMAT",
     "xlsx (one worksheet named after the file: numbers and dates as values with their "
     "number formats, the fonts, colours, shading, borders, alignment, widths and heights; "
     "not on a terminal), jsonl (one JSON object per element the reader delivers, each cell "
     "with its type, value, format and date or time), csv (the sheet as an RFC 4180 grid) "
     "or html (a page showing the sheet with its widths, heights, fonts, colours, shading, "
     "borders and alignment); default the one -o FILE's extension names, else csv"},
    {"--range RANGE",
     "Write only the cells inside RANGE, its top-left and bottom-right cells such as A1:D20 "
     "(columns A to IV, rows 1 to 65536). In CSV and HTML the grid's first row and column "
     "are the range's top-left cell (the HTML headers keep the sheet's letters and numbers), "
     "and it ends at the last row and column inside the range that hold a cell; JSON Lines "
     "keeps the sheet's other elements and the cells inside, at their places. Not for xlsx"},
    {"-o, --output PATH", "Where the result goes: a file for one input (its extension picks "
                          "the format), a directory for several (created when missing); "
                          "default (and -) standard output"},
    {"--relative", "With -o DIRECTORY: each output keeps its input's folders below the "
                   "directory (a leading / is dropped; a path with .. is refused), so equal "
                   "names in different folders never meet"},
    {"--overwrite", "Replace an output that exists (never a file that is not a text, such as "
                    "a spreadsheet, but for an xlsx output an xlsx file); without it an "
                    "existing output makes its input fail"},
    {"--skip-existing", "Leave alone each input whose output exists, so that a stopped batch "
                        "run again goes on where it stopped"},
    {nullptr, "CSV"},
    {"--encoding ENCODING", "utf-8 (the cell bytes decoded from the code page) or raw (the "
                            "bytes as they are in the file); default utf-8. JSON Lines and "
                            "HTML are always UTF-8"},
    {"--delimiter C", "The byte between fields, one character or tab; default a comma"},
    {"--bom", "Begin with the UTF-8 byte order mark, which some spreadsheet programs need to "
              "read UTF-8"},
    {"--line-end END", "crlf (RFC 4180's, the default) or lf, which Unix tools read as one "
                       "line a record"},
    {"--quote WHICH", "minimal (the fields that hold a quote, a delimiter or a line end, the "
                      "default) or all (every field, empty ones too)"},
    {"--keep-padding", "Keep every text exactly as the reader rendered it, with the blank "
                       "that ends a number's text"},
    {"--values",
     "Each cell's value rather than its text: numbers and formula results as the shortest "
     "decimal that reads back as the file's number (a point, no grouping), dates as "
     "YYYY-MM-DD, times as HH:MM:SS, true/false forms as TRUE or FALSE, errors as #N/A or "
     "#ERR; where a value has no such form (a NaN, an infinity, a day the calendar lacks) "
     "the text as shown"},
    {nullptr, "Reading"},
    {"--codepage NAME",
     "The code page the file's texts were written in: cp1252 (Windows, the default), cp850 "
     "or cp437 (DOS), cp1250, cp1251, ... (any iconv knows on Linux; cpNNN, windows-NNNN, "
     "ibmNNN, iso-8859-N, koi8-r, koi8-u, utf-8 on Windows), or auto: each file's guessed "
     "from its texts (a Windows, DOS or UTF-8 page; cp1252 when there are fewer than 8 bytes "
     "beyond ASCII or no confident guess), the output held back until 16 KiB of texts or "
     "65536 elements decide. Without --codepage, a note names the page once per batch when "
     "a file's texts look written in another"},
#if !defined(_WIN32)
    // On Windows the reader takes these characters from the user's regional settings.
    {"--locale NAME", "Locale whose currency symbol, separators and AM/PM designators the "
                      "reader uses (C gives the defaults); default the user's locale"},
#endif
    {"--strict", "Refuse a file that may be another program's worksheet in the same record "
                 "framing (no Works version record, or cells outside the extent its sheet "
                 "record declares), which is otherwise converted with a warning"},
    {"--heap-limit SIZE", "The most memory the reader may hold at once for one file, in bytes "
                          "or with K, M or G; a sheet that needs more fails as out of memory. "
                          "The xlsx writer's own memory is not bounded. Default no bound"},
    {"--module PATH",
     "Read through the reader module at PATH (an empty PATH, --module \"\": the one beside "
     "wkscat, or the one installed with it) instead of the reader built into wkscat: texts "
     "and styles only, so JSON Lines has no typed keys, xlsx, --values and --strict are "
     "refused, nothing tells another program's worksheet and a sheet without cells is "
     "refused"},
    {nullptr, "Batch"},
    {"-j, --jobs N", "Convert a batch on this many threads (1 to 256), each file with its "
                     "own reader instance; default 1. A file of 1 MiB or more in CSV or JSON "
                     "Lines is read in parts on the cores the jobs leave, up to eight"},
    {"-q, --quiet", "No progress line, no summary and no notes (of a sheet without cells, of "
                    "another code page); the lines of files that fail and the warnings remain"},
    {nullptr, "Information"},
    {"-h, --help", "Print this help and exit"},
    {"--version", "Print wkscat's version, which its built-in reader shares, and the reader "
                  "module --module \"\" would load, where one is found"},
};

// The help's lines end before this column.
constexpr size_t kHelpWidth = 80;
// Where an option's description begins; a longer label has its description on the next line.
constexpr size_t kTextColumn = 24;

// text in lines that begin at column indent (the first after what line already holds) and
// end before kHelpWidth.
void AppendWrapped(std::string& help, std::string line, const std::string& text, size_t indent) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const bool first = line.size() <= indent;
        if (!first && line.size() + 1 + word.size() >= kHelpWidth) {
            help += line + "\n";
            line.assign(indent, ' ');
        }
        if (line.size() > indent) line += ' ';
        line += word;
        at = end + 1;
    }
    help += line + "\n";
}

std::string HelpText() {
    std::string help = kUsage;
    help += "\n";
    for (size_t at = 0;;) {
        const size_t end = std::string_view(kDescription).find('\n', at);
        const std::string paragraph(kDescription + at, end == std::string::npos
                                                           ? std::strlen(kDescription) - at
                                                           : end - at);
        if (paragraph.empty()) {
            help += "\n";
        } else {
            AppendWrapped(help, "", paragraph, 0);
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    help += "\nOptions:\n";
    for (const HelpEntry& entry : kHelp) {
        if (entry.label == nullptr) {
            help += std::string(entry.text) + ":\n";
            continue;
        }
        std::string line = "  " + std::string(entry.label);
        if (line.size() + 2 > kTextColumn) {
            help += line + "\n";
            line.clear();
        }
        line.resize(kTextColumn, ' ');
        AppendWrapped(help, line, entry.text, kTextColumn);
    }
    return help;
}

bool InputIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

bool OutputIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

// The one byte a --delimiter names: itself, or "tab".
std::optional<char> DelimiterOf(const std::string& name) {
    // The second form is a backslash and a t, two characters, as a shell passes on '\t' in quotes.
    // A real tab byte goes through the one-byte path below.
    if (name == "tab" || name == "\\t") return '\t';
    // The size counts bytes, not characters: an é typed in UTF-8 is two bytes and is refused, and
    // so is an empty name.
    if (name.size() != 1) return std::nullopt;
    // These would make the fields unreadable: quoting and line ends are RFC 4180's own.
    if (name[0] == '"' || name[0] == '\r' || name[0] == '\n') return std::nullopt;
    return name[0];
}

// The bytes a --heap-limit names: a number, with K, M or G (or KB, KiB, ..., in any case)
// for units of 1024; nothing, with the reason in error, for any other text. A bound of 0
// bytes would refuse every sheet, a negative one would wrap to none, and one past 2^64 - 1
// would be taken for no bound: each is a mistyped size.
std::optional<uint64_t> SizeOf(const std::string& text, std::string& error) {
    const size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '-') {
        error = "a size cannot be negative";
        return std::nullopt;
    }
    uint64_t bytes = 0;
    const char* begin = text.data() + (first == std::string::npos ? text.size() : first);
    const char* last = text.data() + text.size();
    const auto [end, failed] = std::from_chars(begin, last, bytes);
    if (failed == std::errc::result_out_of_range) {
        error = "the size is larger than any memory";
        return std::nullopt;
    }
    std::string unit(end, last);
    while (!unit.empty() && (unit.front() == ' ' || unit.back() == ' ')) {
        unit.erase(unit.front() == ' ' ? 0 : unit.size() - 1, 1);
    }
    std::transform(unit.begin(), unit.end(), unit.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int shift = -1;
    for (const auto& [names, bits] : {std::pair{"|b", 0},
                                      {"k|kb|kib", 10},
                                      {"m|mb|mib", 20},
                                      {"g|gb|gib", 30},
                                      {"t|tb|tib", 40}}) {
        const std::string list = std::string("|") + names + "|";
        if (list.find("|" + unit + "|") != std::string::npos) shift = bits;
    }
    if (failed != std::errc() || shift < 0) {
        error = text + " is no size: a number of bytes, or one with K, M or G";
        return std::nullopt;
    }
    if (bytes > (UINT64_MAX >> shift) || (bytes << shift) == UINT64_MAX) {
        error = "the size is larger than any memory";
        return std::nullopt;
    }
    if (bytes == 0) {
        error = "a bound of 0 bytes would refuse every sheet (leave --heap-limit out for no bound)";
        return std::nullopt;
    }
    return bytes << shift;
}

// The column of a cell name's letters (A is 1, IV the last, 256), or 0 for none or one past
// the sheet.
uint32_t ColumnOfLetters(std::string_view letters) {
    uint32_t column = 0;
    for (const char c : letters) {
        column = column * 26 +
                 static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
        if (column > kMaxColumn) return 0;
    }
    return column;
}

// One corner of a --range: letters then digits, the cell's column and row; the reason in
// error when it names no cell of a sheet.
std::optional<std::pair<uint32_t, uint32_t>> CornerOf(std::string_view text, std::string& error) {
    size_t letters = 0;
    while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters])) != 0 &&
           static_cast<unsigned char>(text[letters]) < 0x80) {
        ++letters;
    }
    const std::string_view digits = text.substr(letters);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (letters == 0 || !allDigits) {
        error = "no cell such as A1 or D20";
        return std::nullopt;
    }
    const uint32_t column = ColumnOfLetters(text.substr(0, letters));
    if (column == 0) {
        error = "a column past IV, the sheet's last";
        return std::nullopt;
    }
    // Leading zeros aside, more digits than a row number has are past the last row.
    const size_t significant = std::min(digits.find_first_not_of('0'), digits.size());
    uint32_t row = 0;
    if (digits.size() - significant <= 6) {
        std::from_chars(digits.data() + significant, digits.data() + digits.size(), row);
    } else {
        row = kMaxRow + 1;
    }
    if (row == 0 || row > kMaxRow) {
        error = "a row outside 1 to 65536";
        return std::nullopt;
    }
    return std::pair{column, row};
}

// A --range's block of cells, or nothing with a message that says what is wrong with it.
std::optional<CellRange> RangeOf(const std::string& text, std::string& error) {
    if (text.empty()) {
        error = "an empty value is no range: give its top-left and bottom-right cells, such as "
                "A1:D20";
        return std::nullopt;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        error = text + " is no range: its top-left and bottom-right cells, such as A1:D20";
        return std::nullopt;
    }
    const std::string_view whole(text);
    std::string why;
    const auto first = CornerOf(whole.substr(0, colon), why);
    const auto last = first ? CornerOf(whole.substr(colon + 1), why) : std::nullopt;
    if (!first || !last) {
        error = text + " is no range: " +
                std::string(first ? whole.substr(colon + 1) : whole.substr(0, colon)) + " names " +
                why;
        return std::nullopt;
    }
    CellRange range;
    range.firstColumn = first->first;
    range.firstRow = first->second;
    range.lastColumn = last->first;
    range.lastRow = last->second;
    if (range.lastColumn < range.firstColumn || range.lastRow < range.firstRow) {
        error = text + " is no range: its first cell is the top-left one and its second the "
                       "bottom-right (such as A1:D20)";
        return std::nullopt;
    }
    return range;
}

// The usage error the parser's own exception stands for, in words of ours: its messages
// name its internals ("The following argument was not expected", "required ... missing").
std::string UsageOf(const CLI::ParseError& failure) {
    const std::string what = failure.what();
    const size_t colon = what.find(':');
    const std::string option = colon == std::string::npos ? std::string() : what.substr(0, colon);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&failure) != nullptr && !option.empty()) {
        if (what.find(" missing") != std::string::npos) return option + " needs a value";
        if (what.find("flag override") != std::string::npos) {
            return option + " takes no value";
        }
        return option + " is given more than once";
    }
    if (dynamic_cast<const CLI::ConversionError*>(&failure) != nullptr) {
        return "an option was given a value it does not take";
    }
    return "the command line cannot be read as options and files";
}

// The options' words as the command line gives them, before they are checked and turned into
// Options; each holds its default when the option is not given.
struct OptionWords {
    bool help = false;
    std::string formatName = "csv", encodingName = "utf-8", delimiterName = ",",
                codePageName = "cp1252", jobsText = "1", heapLimitText, lineEndName = "crlf",
                quoteName = "minimal", rangeText;
};

// Declares every option to the parser: where each is put, in options or in words.
void DeclareOptions(CLI::App& app, Options& options, OptionWords& words) {
    // What each option does is told in kHelp; the parser is given no descriptions.
    app.add_option("files", options.inputs);
    app.add_flag("-h,--help", words.help);
    app.add_option("--files-from", options.filesFrom);
    app.add_flag("-0,--null", options.nulSeparated);
    app.add_option("--format", words.formatName);
    app.add_option("--range", words.rangeText);
    app.add_option("-o,--output", options.output);
    app.add_flag("--relative", options.relative);
    app.add_flag("--overwrite", options.overwrite);
    app.add_flag("--skip-existing", options.skipExisting);
    app.add_option("--module", options.modulePath);
    app.add_option("--locale", options.locale);
    app.add_option("--codepage", words.codePageName);
    app.add_option("--encoding", words.encodingName);
    app.add_flag("--keep-padding", options.keepPadding);
    app.add_flag("--values", options.values);
    app.add_flag("--strict", options.strict);
    app.add_option("--delimiter", words.delimiterName);
    app.add_flag("--bom", options.bom);
    app.add_option("--line-end", words.lineEndName);
    app.add_option("--quote", words.quoteName);
    app.add_option("--heap-limit", words.heapLimitText);
    app.add_option("-j,--jobs", words.jobsText);
    app.add_flag("-q,--quiet", options.quiet);
    app.add_flag("--version", options.showVersion);
}

// The words of the options that name one of a few choices.
const std::map<std::string, Format> kFormats{
    {"jsonl", Format::Jsonl}, {"csv", Format::Csv}, {"html", Format::Html}, {"xlsx", Format::Xlsx}};
const std::map<std::string, Encoding> kEncodings{{"utf-8", Encoding::Utf8}, {"raw", Encoding::Raw}};

// The choices and the numbers the options name.
std::optional<int> CheckChoicesAndNumbers(const CLI::App& app, const OptionWords& words,
                                          Options& options) {
    const std::string& formatName = words.formatName;
    const std::string& encodingName = words.encodingName;
    const std::string& jobsText = words.jobsText;
    const std::string& heapLimitText = words.heapLimitText;
    const std::string& lineEndName = words.lineEndName;
    const std::string& quoteName = words.quoteName;
    if (kFormats.count(formatName) == 0) {
        return UsageError("--format: " + formatName +
                          " is no format wkscat writes (xlsx, "
                          "jsonl, csv or html)");
    }
    if (lineEndName != "crlf" && lineEndName != "lf") {
        return UsageError("--line-end: " + lineEndName + " is no line end (crlf or lf)");
    }
    options.lineFeedOnly = lineEndName == "lf";
    if (quoteName != "minimal" && quoteName != "all") {
        return UsageError("--quote: " + quoteName + " is no quoting (minimal or all)");
    }
    options.quoteAll = quoteName == "all";
    if (kEncodings.count(encodingName) == 0) {
        return UsageError("--encoding: " + encodingName + " is no encoding (utf-8 or raw)");
    }
    unsigned jobs = 0;
    const auto [jobsEnd, jobsFailed] =
        std::from_chars(jobsText.data(), jobsText.data() + jobsText.size(), jobs);
    if (jobsFailed != std::errc() || jobsEnd != jobsText.data() + jobsText.size() || jobs < 1 ||
        jobs > kMaxJobs) {
        return UsageError("--jobs: " + jobsText + " is no number of threads from 1 to " +
                          std::to_string(kMaxJobs));
    }
    options.jobs = jobs;
    if (app.count("--heap-limit") != 0) {
        std::string error;
        const std::optional<uint64_t> bytes = SizeOf(heapLimitText, error);
        if (!bytes) return UsageError("--heap-limit: " + error);
        options.heapLimit = *bytes;
    }
    return std::nullopt;
}

// The format (from --format or the output's name), the range and the code page.
std::optional<int> CheckFormatRangeAndCodePage(const CLI::App& app, const OptionWords& words,
                                               Options& options) {
    const std::string& formatName = words.formatName;
    const std::string& encodingName = words.encodingName;
    const std::string& codePageName = words.codePageName;
    const std::string& rangeText = words.rangeText;
    options.format = kFormats.at(formatName);
    // An output's extension names its format; a directory's name, whatever it ends in, is
    // no file's.
    std::error_code ec;
    const std::optional<Format> named =
        options.output.empty() || options.output == "-" ||
                std::filesystem::is_directory(PathFromUtf8(options.output), ec)
            ? std::nullopt
            : FormatOfName(options.output);
    if (named && app.count("--format") == 0) options.format = *named;
    if (named && *named != options.format) {
        return UsageError("--format " + formatName + " contradicts the output's name " +
                          options.output + ", which names " + FormatName(*named) +
                          " (leave out --format, or name the output " +
                          ExtensionOf(options.format) + ")");
    }
    options.encoding = kEncodings.at(encodingName);
    std::string error;
    if (app.count("--range") != 0) {
        options.range = RangeOf(rangeText, error);
        if (!options.range) return UsageError("--range: " + error);
        // The xlsx writer reads the cells itself and keeps each one it is given.
        if (options.format == Format::Xlsx) {
            return UsageError("--range applies to csv, jsonl and html, not to xlsx");
        }
    }
    if (NamesTheGuess(codePageName)) {
        options.codePageChoice = CodePageChoice::Guessed;
    } else {
        std::optional<CodePage> codePage = CodePage::Open(codePageName, error);
        if (!codePage) return UsageError("--codepage: " + error);
        options.codePage = std::move(*codePage);
        if (app.count("--codepage") != 0) options.codePageChoice = CodePageChoice::Named;
    }
    return std::nullopt;
}

// Options that apply to one format or to the built-in reader alone, and pairs that ask
// opposite things.
std::optional<int> CheckWhatAppliesWhere(const CLI::App& app, const OptionWords& words,
                                         Options& options) {
    const std::string& delimiterName = words.delimiterName;
    if (options.encoding == Encoding::Raw && options.format != Format::Csv) {
        return UsageError("--encoding raw applies to csv only: JSON Lines and HTML are UTF-8");
    }
    const std::optional<char> delimiter = DelimiterOf(delimiterName);
    if (!delimiter) {
        return UsageError("--delimiter takes one character other than a quote or a line end, "
                          "or tab");
    }
    options.delimiter = *delimiter;
    // A byte from 0x80 up is only a piece of a character in UTF-8: alone it would make the
    // output no UTF-8 text at all. The bytes as they are may be split on any byte.
    if (static_cast<unsigned char>(options.delimiter) >= 0x80 &&
        options.encoding != Encoding::Raw) {
        return UsageError("--delimiter takes an ASCII character in UTF-8 output; any byte "
                          "with --encoding raw");
    }
    if (options.format != Format::Csv &&
        (options.delimiter != ',' || options.bom || app.count("--line-end") != 0 ||
         app.count("--quote") != 0)) {
        return UsageError("--delimiter, --bom, --line-end and --quote apply to csv only");
    }
    if (options.values && options.format != Format::Csv) {
        return UsageError("--values applies to csv only: JSON Lines gives every cell's value "
                          "beside its text");
    }
    // The module delivers texts and styles only: the values, the version record and the
    // extent are the built-in reader's.
    if (options.modulePath && options.values) {
        return UsageError("--values needs the built-in reader: the module gives texts only "
                          "(leave out --module)");
    }
    if (options.modulePath && options.format == Format::Xlsx) {
        return UsageError("xlsx needs the built-in reader: the module gives texts only, no "
                          "values to compute with (leave out --module)");
    }
    if (options.modulePath && options.strict) {
        return UsageError("--strict needs the built-in reader: the module does not tell whether "
                          "a file held a Works version record (leave out --module)");
    }
    if (options.bom && options.encoding == Encoding::Raw) {
        return UsageError("--bom marks UTF-8, and --encoding raw writes the bytes as they are");
    }
    return std::nullopt;
}

// The outputs and the inputs: standard input read once, and what a terminal is not given.
std::optional<int> CheckInputsAndOutputs(const CLI::App& /*app*/, const OptionWords& /*words*/,
                                         Options& options) {
    if (options.overwrite && options.skipExisting) {
        return UsageError("--overwrite and --skip-existing ask opposite things of an existing "
                          "output");
    }
    // As for inputs, - is standard output, never a file of that name (./- names one).
    if (options.output == "-") options.output.clear();
    if (options.nulSeparated && options.filesFrom.empty()) {
        return UsageError("--null describes a --files-from list, and none is given");
    }
    if (options.inputs.empty() && options.filesFrom.empty()) {
        // As with other filters, no file names means standard input; from a terminal that is
        // more likely a forgotten name than a spreadsheet typed in.
        if (InputIsTerminal()) {
            return UsageError("no input: name the files, - for standard input, or a "
                              "--files-from list");
        }
        options.inputs.push_back("-");
    }
    size_t fromInput = options.filesFrom == "-" ? 1 : 0;
    for (const std::string& input : options.inputs) fromInput += input == "-" ? 1 : 0;
    if (fromInput > 1) return UsageError("standard input can be read only once");
    // The xlsx writer decodes each cell as it reads it: the guess is made by a reading of its
    // own before, which standard input cannot give.
    if (options.codePageChoice == CodePageChoice::Guessed && options.format == Format::Xlsx &&
        fromInput > (options.filesFrom == "-" ? 1 : 0)) {
        return UsageError("--codepage auto reads an xlsx conversion's input twice: name a file, "
                          "not standard input");
    }
    // An xlsx file is a zip archive: on a terminal it would be noise, in a pipe or a file it
    // is the file.
    if (options.format == Format::Xlsx && options.output.empty() && options.inputs.size() == 1 &&
        options.filesFrom.empty() && OutputIsTerminal()) {
        return UsageError("xlsx is not written to a terminal: give -o FILE.xlsx, or send "
                          "standard output to a file or a pipe");
    }
    return std::nullopt;
}

// Checks the options given and turns their words into options: the exit status of a usage
// error (its message written), or nothing to go on. The checks run in this order, so that
// of several faults the same one is told.
std::optional<int> CheckOptions(const CLI::App& app, const OptionWords& words, Options& options) {
    for (const auto check : {CheckChoicesAndNumbers, CheckFormatRangeAndCodePage,
                             CheckWhatAppliesWhere, CheckInputsAndOutputs}) {
        if (const std::optional<int> status = check(app, words, options)) return status;
    }
    return std::nullopt;
}

} // namespace

int UsageError(const std::string& message) {
    // A message may repeat what the user typed (a --format, a --locale): escaped as names are.
    std::cerr << "wkscat: " << Printable(message) << " (see wkscat --help)\n";
    return 1;
}

const char* ExtensionOf(Format format) {
    switch (format) {
    case Format::Jsonl: return ".jsonl";
    case Format::Csv: return ".csv";
    case Format::Html: return ".html";
    case Format::Xlsx: return ".xlsx";
    }
    return "";
}

const char* FormatName(Format format) {
    switch (format) {
    case Format::Jsonl: return "jsonl";
    case Format::Csv: return "csv";
    case Format::Html: return "html";
    case Format::Xlsx: return "xlsx";
    }
    return "";
}

std::optional<Format> FormatOfName(const std::string& path) {
    std::string extension = Utf8FromPath(PathFromUtf8(path).filename().extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".json") return Format::Jsonl;
    for (const Format format : {Format::Jsonl, Format::Csv, Format::Html, Format::Xlsx}) {
        if (extension == ExtensionOf(format)) return format;
    }
    return std::nullopt;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"", "wkscat"};
    // Only the documented -x and --name forms are options: on Windows a path such as
    // /data/budget.wks is a file, not a /option.
    app.allow_windows_style_options(false);
    // Unknown options are kept, to be named in a message of ours.
    app.allow_extras();
    app.set_help_flag();
    OptionWords words;
    DeclareOptions(app, options, words);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return UsageError(UsageOf(e));
    }
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
        return UsageError(extras.front() + " is no option of wkscat's (a file named so is ./" +
                          extras.front() + ")");
    }
    if (words.help) {
        std::cout << HelpText() << std::flush;
        return PrintedWhole() ? 0 : 2;
    }
    if (options.showVersion) return std::nullopt;
    return CheckOptions(app, words, options);
}
} // namespace wkscat
