// The two system services the core needs, and the settings it asks of them. One
// implementation per target: Windows asks the system, POSIX answers from the calling thread's
// locale and the compiled-in month names. The one header of the platform layer a host may
// include, to ask for the settings as the module does.
#pragma once

#include <cstdint>

namespace wks {

// The profile section of the locale settings, and the keys of the five the core reads, as
// Windows names them: the currency symbol, the thousands and decimal separators, and the AM
// and PM designators.
inline constexpr char kLocaleSection[] = "intl";
inline constexpr char kCurrencyKey[] = "sCurrency";
inline constexpr char kThousandsKey[] = "sThousand";
inline constexpr char kDecimalKey[] = "sDecimal";
inline constexpr char kAmDesignatorKey[] = "s1159";
inline constexpr char kPmDesignatorKey[] = "s2359";

// As GetProfileStringA: the value of key in section, or fallback when the key is absent,
// copied into buffer cut to size bytes with its NUL; the characters copied.
uint32_t PlatformGetProfileString(const char* section, const char* key, const char* fallback,
                                  char* buffer, uint32_t size);

// As LoadStringA on the module's own string table: entry id copied into buffer cut to
// size bytes with its NUL; the characters copied, 0 when there is no such entry.
uint32_t PlatformLoadString(uint32_t id, char* buffer, uint32_t size);

} // namespace wks
