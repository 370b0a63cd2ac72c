#pragma once

#include <cstdint>

namespace wks {

// The built-in month names, used when the string table gives none: ten bytes a slot,
// NUL-padded.
constexpr uint32_t kMonthNameSlot = 10;
constexpr uint32_t kMonthCount = 12;
extern const char kBuiltInMonthNames[kMonthCount][kMonthNameSlot];

} // namespace wks
