// The Windows-1252 code page where it leaves Latin-1: the characters of bytes 0x80 to 0x9F.
// The bytes below and above are the code points of the same number. The platform layer turns
// the locale's values into these bytes; the hosts turn the file's texts back from them.
#pragma once

#include <cstdint>

namespace wks {

inline constexpr unsigned char kWindows1252HighFirst = 0x80;
inline constexpr unsigned kWindows1252HighCount = 32;

// 0 where the code page assigns none: 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
inline constexpr char16_t kWindows1252High[kWindows1252HighCount] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace wks
