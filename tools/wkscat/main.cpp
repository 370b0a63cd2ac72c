// wkscat: Works spreadsheets to JSON Lines, CSV or HTML through the reader module.
#include <clocale>
#include <cstdio>
#include <iostream>

#include "batch.h"
#include "locale_characters.h"
#include "module_loader.h"
#include "options.h"
#include "stop_signal.h"
#include "wks_version.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // CSV lines end in CR LF and JSON lines in LF, whatever the console would make of them;
    // a spreadsheet on standard input is bytes, not text.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    wkscat::Options options;
    if (const auto status = wkscat::ParseOptions(argc, argv, options)) return *status;

    if (options.showVersion) {
        std::cout << "wkscat " << WKS_VERSION_STRING << "\n" << std::flush;
    } else {
        // The module takes its separators and designators from the process's locale.
        const char* locale = options.locale ? options.locale->c_str() : "";
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            if (options.locale) {
                return wkscat::UsageError("the locale " + *options.locale + " is not available");
            }
            std::setlocale(LC_ALL, "C"); // the user's settings name a locale not installed
        }
    }
    // The bytes pass untouched in raw CSV, so nothing is misread there.
    if (!(options.format == wkscat::Format::Csv && options.encoding == wkscat::Encoding::Raw)) {
        for (const std::string& line : wkscat::LocaleCharactersMisread(options.codePage)) {
            std::cerr << "wkscat: warning: " << line << "\n";
        }
    }

    wkscat::ReaderModule module;
    std::string error;
    if (!module.load(options.modulePath, error)) {
        std::cerr << "wkscat: " << error << "\n";
        return 2;
    }
    if (options.showVersion) {
        std::cout << "module " << module.path() << "\n";
        return 0;
    }
    wkscat::CatchStopRequests();
    return wkscat::RunBatch(module, options);
}
