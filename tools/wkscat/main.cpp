// wkscat: Works spreadsheets to JSON Lines, CSV or HTML, through the reader linked in
// (libwks) or a reader module build.
#include <clocale>
#include <cstdio>
#include <iostream>
#include <memory>

#include "batch.h"
#include "input/printable.h"
#include "module_loader.h"
#include "options.h"
#include "system/console.h"
#include "system/locale_characters.h"
#include "system/stop_signal.h"
#include "system/win_args.h"
#include "wks_version.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
    // Standard output and error as console.h tells.
    wkscat::SetUpConsole();
#if defined(_WIN32)
    // A spreadsheet on standard input is bytes, not text.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    wkscat::CommandLine commandLine(argc, argv);
    wkscat::Options options;
    if (const auto status = wkscat::ParseOptions(commandLine.argc(), commandLine.argv(), options)) {
        return *status;
    }
    options.inputs = wkscat::ExpandWildcards(options.inputs);

    if (options.showVersion) {
        std::cout << "wkscat " << WKS_VERSION_STRING << "\n" << std::flush;
    } else {
#if defined(_WIN32)
        // The reader is given these settings from the system, so a locale of the C runtime
        // would change nothing while seeming to.
        if (options.locale) {
            return wkscat::UsageError(
                "--locale is not available on Windows: the reader takes the currency symbol, "
                "separators and AM/PM designators from the user's regional settings");
        }
#endif
        // The reader is given its separators and designators from the process's locale, as
        // a module build takes them.
        const char* locale = options.locale ? options.locale->c_str() : "";
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            if (options.locale) {
                return wkscat::UsageError("the locale " + *options.locale + " is not available");
            }
            // The user's settings name a locale not installed: the module's defaults, said
            // aloud, since its separators and designators then differ from what the user set.
            std::setlocale(LC_ALL, "C");
            std::cerr << "wkscat: warning: the environment names a locale that is not "
                         "installed; reading with the defaults (C)\n";
        }
    }
    // The bytes pass untouched in raw CSV, so nothing is misread there.
    if (!(options.format == wkscat::Format::Csv && options.encoding == wkscat::Encoding::Raw)) {
        for (const std::string& line : wkscat::LocaleCharactersMisread(options.codePage)) {
            std::cerr << "wkscat: warning: " << line << "\n";
        }
    }

    // The reader linked in, unless --module asks for a module build. --version names the
    // module --module would load, where one is found.
    std::unique_ptr<wkshost::ReaderModule> module;
    if (options.modulePath || options.showVersion) {
        module = std::make_unique<wkshost::ReaderModule>();
        std::string error;
        if (!module->load(options.modulePath.value_or(std::string()), error)) {
            if (options.modulePath) {
                std::cerr << "wkscat: " << wkscat::Printable(error) << "\n";
                return 2;
            }
            module.reset();
        }
    }
    if (options.showVersion) {
        if (module != nullptr) std::cout << "module " << module->path() << "\n";
        return wkscat::PrintedWhole() ? 0 : 2;
    }
    wkscat::CatchStopRequests();
    const int status = wkscat::RunBatch(module.get(), options);
    wkscat::StopRequestsHandled();
    return status;
}
