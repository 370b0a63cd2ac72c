/*
 * Reads the system's locale options under a temporary thread locale and keeps them with their
 * texts.
 */
#include "source/locale_options.h"

#include "source/thread_locale.h"
#include "system_locale_options.h"

namespace wkspy {

LocaleOptions::LocaleOptions(const std::optional<std::string>& locale) {
    const ThreadLocale threadLocale(locale);
    const UseLocale use(threadLocale);
    wkshost::SystemLocaleOptions system;
    options_ = system.options();
    // Copied so that the pointers in options_ refer to strings this object owns.
    if (options_.am_text != nullptr) am_ = options_.am_text;
    if (options_.pm_text != nullptr) pm_ = options_.pm_text;
    options_.am_text = options_.am_text != nullptr ? am_.c_str() : nullptr;
    options_.pm_text = options_.pm_text != nullptr ? pm_.c_str() : nullptr;
}

} // namespace wkspy
