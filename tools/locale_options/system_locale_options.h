// The locale characters a module build would be handed, as libwks options: on POSIX those of
// the calling thread's locale through the module's own POSIX layer (Windows-1252 bytes, a
// value it cannot convert counted as absent), on Windows the user's regional settings. A
// host reading through libwks thus gives a sheet the texts a module build gives it, without
// the library ever looking at the process.
#pragma once

#include <string>

#include "wks.h"

namespace wkshost {

// The five locale settings a module build reads.
enum class LocaleSetting { Currency, Thousands, Decimal, AmDesignator, PmDesignator };

// One of them exactly as a module build is handed it: the bytes, empty when the system gives
// none.
std::string SystemLocaleSetting(LocaleSetting setting);

class SystemLocaleOptions {
  public:
    // Reads the settings now, on the calling thread (under the locale it uses, on POSIX).
    SystemLocaleOptions();
    SystemLocaleOptions(const SystemLocaleOptions&) = delete;
    SystemLocaleOptions& operator=(const SystemLocaleOptions&) = delete;

    // The options, owning their texts; valid while this object lives. allocator is left
    // for the caller to set.
    wks_options& options() { return options_; }

  private:
    std::string am_;
    std::string pm_;
    wks_options options_;
};

} // namespace wkshost
