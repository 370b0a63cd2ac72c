// The locale whose characters a sheet is read with, set on the reading thread alone: other
// threads of the interpreter keep theirs, and the process's locale is never touched.
#pragma once

#include <locale.h>

#include <optional>
#include <string>

namespace wkspy {

class ThreadLocale {
  public:
    // name: unset for the defaults ("C"), "" for the user's environment, else a locale name.
    // Throws std::invalid_argument when the system has no such locale.
    explicit ThreadLocale(const std::optional<std::string>& name);
    ~ThreadLocale();
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

    locale_t handle() const { return handle_; }

  private:
    locale_t handle_;
};

// Makes a locale the calling thread's for as long as it lives, then puts back the one before.
class UseLocale {
  public:
    explicit UseLocale(const ThreadLocale& locale) : previous_(uselocale(locale.handle())) {}
    ~UseLocale() { uselocale(previous_); }
    UseLocale(const UseLocale&) = delete;
    UseLocale& operator=(const UseLocale&) = delete;

  private:
    locale_t previous_;
};

} // namespace wkspy
