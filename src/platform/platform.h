// The two system services the core needs. One implementation per target: Windows asks the
// system, POSIX answers from the calling thread's locale and the compiled-in month names.
#pragma once

#include <cstdint>

namespace wks {

// As GetProfileStringA: the value of key in section, or fallback when the key is absent,
// copied into buffer cut to size bytes with its NUL; the characters copied.
uint32_t PlatformGetProfileString(const char* section, const char* key, const char* fallback,
                                  char* buffer, uint32_t size);

// As LoadStringA on the module's own string table: entry id copied into buffer cut to
// size bytes with its NUL; the characters copied, 0 when there is no such entry.
uint32_t PlatformLoadString(uint32_t id, char* buffer, uint32_t size);

} // namespace wks
