// The locale characters a named locale gives the module, read from that locale set on the
// calling thread alone and kept as libwks options, so that every reading of a sheet, however
// late, has the same ones and the process's locale is never touched.
#pragma once

#include <optional>
#include <string>

#include "wks.h"

namespace wkspy {

class LocaleOptions {
  public:
    // locale: unset for the defaults ("C"), "" for the user's environment, else a locale
    // name. Throws std::invalid_argument for a locale the system does not have.
    explicit LocaleOptions(const std::optional<std::string>& locale);
    LocaleOptions(const LocaleOptions&) = delete;
    LocaleOptions& operator=(const LocaleOptions&) = delete;

    // Valid while this object lives.
    const wks_options& options() const { return options_; }

  private:
    std::string am_;
    std::string pm_;
    wks_options options_;
};

} // namespace wkspy
