// wkscat: Works spreadsheets to JSON Lines, CSV or HTML through the reader module.
#include <clocale>
#include <cstdio>
#include <iostream>

#include "batch.h"
#include "module_loader.h"
#include "options.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // CSV lines end in CR LF and JSON lines in LF, whatever the console would make of them.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    wkscat::Options options;
    if (const auto status = wkscat::ParseOptions(argc, argv, options)) return *status;

    // The module takes its separators and designators from the process's locale.
    const char* locale = options.locale ? options.locale->c_str() : "";
    if (std::setlocale(LC_ALL, locale) == nullptr) {
        if (options.locale) {
            std::cerr << "wkscat: the locale " << *options.locale << " is not available\n";
            return 1;
        }
        std::setlocale(LC_ALL, "C"); // the user's settings name a locale not installed
    }

    wkscat::ReaderModule module;
    std::string error;
    if (!module.load(options.modulePath, error)) {
        std::cerr << "wkscat: " << error << "\n";
        return 2;
    }
    return wkscat::RunBatch(module, options);
}
