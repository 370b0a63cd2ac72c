// The xlsx tests' program:
//   xlsx_driver fixtures FOLDER          the test sheets
//   xlsx_driver cells SHEET [--codepage NAME]
//                                        libwks's information and cells, as JSON lines
//   xlsx_driver write SHEET OUT.xlsx [--codepage NAME] [--sheet NAME] [--months A,B,...]
//                                        (the month names in Windows-1252, %HH for a byte)
//                                        the xlsx file, with the locale's characters as
//                                        wkscat takes them; prints the result as JSON
//   xlsx_driver formats                  the number format table, as docs/xlsx.md has it
//   xlsx_driver large SHEET CELLS [--by-column]
//                                        a large sheet for the benchmark (xlsx_bench.py)
// Exit status 0, 1 for a usage error, 2 when a sheet could not be opened or written.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cell_dump.h"
#include "codepage.h"
#include "large_sheet.h"
#include "styles/number_formats.h"
#include "system_locale_options.h"
#include "xlsx_fixtures.h"
#include "xlsx_writer.h"

namespace {

constexpr int kUsage = 1, kFailed = 2;

struct Arguments {
    std::vector<std::string> words;
    std::string codePage = "cp1252";
    std::optional<std::string> sheetName;
    std::vector<std::string> months; // %HH-escaped Windows-1252
    bool byColumn = false;
};

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
        parts.push_back(list.substr(start, comma - start));
    }
    parts.push_back(list.substr(start));
    return parts;
}

bool Parse(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const bool hasValue = i + 1 < argc;
        if (word == "--codepage" && hasValue) {
            arguments.codePage = argv[++i];
        } else if (word == "--sheet" && hasValue) {
            arguments.sheetName = argv[++i];
        } else if (word == "--months" && hasValue) {
            arguments.months = Split(argv[++i]);
            if (arguments.months.size() != WKS_MONTH_COUNT) return false;
        } else if (word == "--by-column") {
            arguments.byColumn = true;
        } else {
            arguments.words.push_back(word);
        }
    }
    return !arguments.words.empty();
}

// A month name as the module takes it, Windows-1252, from the command line, where %HH stands
// for a byte: a Windows program's command line arrives in the system's code page, which may
// be another.
std::string MonthBytes(const std::string& escaped) {
    std::string bytes;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            bytes += static_cast<char>(std::strtoul(escaped.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            bytes += escaped[i];
        }
    }
    return bytes;
}

// The most memory the process has held, in KiB (Linux; 0 elsewhere): its own high-water
// mark, which, unlike what a parent learns from wait4, leaves out the parent's pages the
// fork began with.
unsigned long PeakKib() {
    unsigned long kib = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %lu", &kib) == 1) break;
        }
        std::fclose(status);
    }
    return kib;
}

const char* OutcomeName(wksxlsx::XlsxOutcome outcome) {
    switch (outcome) {
    case wksxlsx::XlsxOutcome::Written: return "written";
    case wksxlsx::XlsxOutcome::ReadFailed: return "read failed";
    case wksxlsx::XlsxOutcome::OutOfMemory: return "out of memory";
    case wksxlsx::XlsxOutcome::BadSheetName: return "bad sheet name";
    case wksxlsx::XlsxOutcome::WriteFailed: return "write failed";
    case wksxlsx::XlsxOutcome::Stopped: return "stopped";
    }
    return "?";
}

wks_sheet* Open(const std::string& path, const wks_options* options) {
    wks_sheet* sheet = nullptr;
    const wks_status status = wks_open_path(path.c_str(), options, &sheet);
    if (status != WKS_OK && status != WKS_EMPTY_SHEET) {
        std::printf("{\"opened\":false,\"status\":\"%s\"}\n", wks_status_name(status));
        return nullptr;
    }
    return sheet;
}

// The options a sheet is opened with: the locale's characters as wkscat takes them, and the
// month names asked for.
class SheetOptions {
  public:
    explicit SheetOptions(const Arguments& arguments) {
        for (const std::string& name : arguments.months) months_.push_back(MonthBytes(name));
        for (size_t month = 0; month < months_.size(); ++month) {
            locale_.options().month_names[month] = months_[month].c_str();
        }
    }
    const wks_options& get() { return locale_.options(); }

  private:
    wkshost::SystemLocaleOptions locale_;
    std::vector<std::string> months_;
};

int Cells(const Arguments& arguments, const wkscat::CodePage& codePage) {
    SheetOptions options(arguments);
    wks_sheet* sheet = Open(arguments.words[1], &options.get());
    if (sheet == nullptr) return kFailed;
    const wks_status status = wksxlsxtest::DumpSheet(sheet, codePage, stdout);
    std::printf("{\"end\":\"%s\"}\n", wks_status_name(status));
    wks_close(sheet);
    return 0;
}

int Write(const Arguments& arguments, const wkscat::CodePage& codePage) {
    SheetOptions options(arguments);
    const std::string& input = arguments.words[1];
    wks_sheet* sheet = Open(input, &options.get());
    if (sheet == nullptr) return kFailed;
    const wksxlsx::XlsxSettings settings = wksxlsx::SettingsFor(
        options.get(), arguments.sheetName.value_or(wksxlsx::SheetNameFor(input)), codePage);
    const wksxlsx::XlsxResult result =
        wksxlsx::WriteSheetAsXlsx(sheet, settings, arguments.words[2]);
    wks_close(sheet);
    std::printf("{\"outcome\":\"%s\",\"status\":\"%s\",\"cells\":%llu,\"row_order\":%s,"
                "\"formats\":%u,\"sheet\":%s,\"detail\":%s,\"peak_kib\":%lu}\n",
                OutcomeName(result.outcome), wks_status_name(result.readStatus),
                static_cast<unsigned long long>(result.cells), result.rowOrder ? "true" : "false",
                static_cast<unsigned>(result.formats),
                wksxlsxtest::JsonText(settings.sheetName).c_str(),
                wksxlsxtest::JsonText(result.detail).c_str(), PeakKib());
    return result.outcome == wksxlsx::XlsxOutcome::Written ? 0 : kFailed;
}

} // namespace

int main(int argc, char** argv) {
    // The user's locale, as wkscat runs: nothing written may depend on it.
    std::setlocale(LC_ALL, "");
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: xlsx_driver fixtures|cells|write|formats ...\n");
        return kUsage;
    }
    const std::string& command = arguments.words[0];
    const size_t count = arguments.words.size();
    if (command == "formats" && count == 1) {
        std::fputs(wksxlsx::FormatTableMarkdown().c_str(), stdout);
        return 0;
    }
    if (command == "large" && count == 3) {
        const unsigned long cells = std::strtoul(arguments.words[2].c_str(), nullptr, 10);
        return wksxlsxtest::WriteLargeSheet(arguments.words[1], static_cast<uint32_t>(cells),
                                            arguments.byColumn)
                   ? 0
                   : kFailed;
    }
    if (command == "fixtures" && count == 2) {
        return wksxlsxtest::WriteFixtures(arguments.words[1]) ? 0 : kFailed;
    }
    std::string error;
    const std::optional<wkscat::CodePage> codePage =
        wkscat::CodePage::Open(arguments.codePage, error);
    if (!codePage) {
        std::fprintf(stderr, "xlsx_driver: %s\n", error.c_str());
        return kUsage;
    }
    if (command == "cells" && count == 2) return Cells(arguments, *codePage);
    if (command == "write" && count == 3) return Write(arguments, *codePage);
    std::fprintf(stderr, "usage: xlsx_driver fixtures|cells|write|formats ...\n");
    return kUsage;
}
