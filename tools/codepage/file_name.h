// A file's name as a page shows it.
#pragma once

#include <string>
#include <string_view>

namespace wkscat {

// The last component of path, as UTF-8 text. Names come as the system gives them: bytes on
// POSIX, where UTF-8 is the convention, and UTF-8 inside wkscat on Windows. A byte that is
// not part of a well-formed sequence becomes U+FFFD, so the result is always valid UTF-8.
std::string DisplayName(std::string_view path);

// The length of the well-formed UTF-8 sequence that starts at text[at], 0 when none does.
size_t Utf8SequenceAt(std::string_view text, size_t at);

// text with every ill-formed UTF-8 sequence replaced by U+FFFD, one per maximal
// ill-formed part (the practice browsers follow).
std::string ValidUtf8(std::string_view text);

} // namespace wkscat
