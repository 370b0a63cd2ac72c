#include "options.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>

namespace wkscat {

namespace {

// A batch gains nothing from more threads than there are processors; the bound keeps a
// mistyped count from starting thousands of threads.
constexpr unsigned kMaxJobs = 256;

constexpr char kDescription[] =
    "wkscat - turns Works spreadsheets (.wks) into JSON Lines, CSV or HTML.\n"
    "With one input the result goes to standard output or to -o FILE; with several,\n"
    "-o names a directory that receives one output per input (same base name, the\n"
    "format's extension).\n"
    "Exit status: 0 when every file was converted, 1 for a usage error, 2 when any file\n"
    "failed.";

} // namespace

const char* ExtensionOf(Format format) {
    switch (format) {
    case Format::Jsonl: return ".jsonl";
    case Format::Csv: return ".csv";
    case Format::Html: return ".html";
    }
    return "";
}

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{kDescription, "wkscat"};
    const std::map<std::string, Format> formats{
        {"jsonl", Format::Jsonl}, {"csv", Format::Csv}, {"html", Format::Html}};
    const std::map<std::string, Encoding> encodings{{"utf-8", Encoding::Utf8},
                                                    {"raw", Encoding::Raw}};
    std::string formatName = "csv", encodingName = "utf-8";

    app.add_option("files", options.inputs, "The spreadsheets to convert")
        ->required()
        ->type_name("FILE");
    app.add_option("--format", formatName,
                   "Output format: jsonl (one JSON object per element the reader delivers), "
                   "csv (the sheet as an RFC 4180 grid) or html (a page showing the sheet "
                   "with its widths, heights, fonts, colours, shading, borders and "
                   "alignment); default csv")
        ->check(CLI::IsMember(formats))
        ->type_name("FORMAT");
    app.add_option("-o,--output", options.output,
                   "Where the result goes: a file for one input, a directory for several "
                   "(created when missing); default standard output")
        ->type_name("PATH");
    app.add_option("--module", options.modulePath,
                   "The reader module to load; default the one beside wkscat")
        ->type_name("PATH");
    app.add_option("--locale", options.locale,
                   "Locale whose currency symbol, separators and AM/PM designators the "
                   "reader uses (C gives the defaults); default the user's locale")
        ->type_name("NAME");
    app.add_option("--encoding", encodingName,
                   "CSV text encoding: utf-8 (the cell bytes decoded as Windows-1252) or raw "
                   "(the bytes as they are in the file); default utf-8. JSON Lines and HTML "
                   "are always UTF-8")
        ->check(CLI::IsMember(encodings))
        ->type_name("ENCODING");
    app.add_flag("--keep-padding", options.keepPadding,
                 "CSV: keep every text exactly as the reader rendered it, with the blank "
                 "that ends a number's text");
    app.add_option("-j,--jobs", options.jobs,
                   "Convert a batch on this many threads, each file with its own reader "
                   "instance; default 1")
        ->check(CLI::Range(1u, kMaxJobs))
        ->type_name("N");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 1;
    }
    // IsMember has let through only names of these maps.
    options.format = formats.at(formatName);
    options.encoding = encodings.at(encodingName);
    if (options.encoding == Encoding::Raw && options.format != Format::Csv) {
        std::cerr << "wkscat: --encoding raw applies to csv only: JSON Lines and HTML are "
                     "UTF-8\n";
        return 1;
    }
    return std::nullopt;
}

} // namespace wkscat
