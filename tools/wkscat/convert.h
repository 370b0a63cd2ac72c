// One input file to one output text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "module_loader.h"
#include "options.h"
#include "outcome.h"
#include "writers/output_buffer.h"

namespace wkscat {

// What a conversion says beside its output, each line's text without the "wkscat: FILE: "
// that begins it on standard error.
struct ConvertReport {
    std::string error;                 // unless Converted: why
    std::vector<std::string> warnings; // "warning: ...", shown whatever --quiet says
    std::string note;                  // "note: ...", left out with --quiet
    // Windows-1252 taken unasked, and the texts look written in this page: for a hint.
    std::string otherCodePage;
};

// The path an output the writer makes whole by its name (xlsx) is written at: a file's
// temporary name, made when first asked for; empty for standard output or a stream, which
// take the bytes through out. False, with the reason in error, when there is none.
using PartPath = std::function<bool(std::string& path, std::string& error)>;

// Converts the file at path in the format options ask for, writing the result to out as it
// is made (out is flushed at the end); through module when it is given, else through the
// reader linked in: Converted (an empty sheet too, with its note), Unreadable, Refused,
// OutOfMemory, Stopped or WriteFailed. Unless Converted, report.error says why and what out
// has taken is no output, to be dropped; Stopped when a stop request came in the middle,
// WriteFailed when out's sink failed. A converted sheet may still leave warnings and a note. xlsx
// goes to partPath's file (unset: through out), and needs the reader linked in.
Outcome ConvertFile(const wkshost::ReaderModule* module, const Options& options,
                    const std::string& path, OutputBuffer& out, ConvertReport& report,
                    const PartPath& partPath = {});

} // namespace wkscat
