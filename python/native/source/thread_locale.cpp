/*
 * Makes a locale object covering all categories and frees it with its owner.
 */
#include "source/thread_locale.h"

#include <stdexcept>

namespace wkspy {

ThreadLocale::ThreadLocale(const std::optional<std::string>& name)
    : handle_(newlocale(LC_ALL_MASK, name ? name->c_str() : "C", static_cast<locale_t>(0))) {
    // Throwing here skips the destructor, so freelocale gets no null handle.
    if (handle_ == static_cast<locale_t>(0)) {
        throw std::invalid_argument("no such locale on this system: '" + name.value_or("C") + "'");
    }
}

ThreadLocale::~ThreadLocale() { freelocale(handle_); }

} // namespace wkspy
