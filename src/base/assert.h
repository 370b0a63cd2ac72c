// WKS_ASSERT(condition): a precondition of the function it opens, checked in the Debug,
// sanitizer and fuzz builds (WKS_ASSERTIONS), which stop with the condition and its place; in
// the release builds it costs nothing and evaluates nothing. Bad input never reaches one:
// each states what the callers inside the core guarantee.
#pragma once

#if defined(WKS_ASSERTIONS)
#include <cstdio>
#include <cstdlib>

namespace wks {
[[noreturn]] inline void AssertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, condition);
    std::abort();
}
} // namespace wks

#define WKS_ASSERT(condition)                                                                      \
    ((condition) ? static_cast<void>(0) : ::wks::AssertionFailed(#condition, __FILE__, __LINE__))
#else
#define WKS_ASSERT(condition) static_cast<void>(0)
#endif
