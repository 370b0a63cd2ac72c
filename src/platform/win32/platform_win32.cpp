// Windows: the user's profile settings and the module's own string table.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/dll_main.h"

namespace wks {

uint32_t PlatformGetProfileString(const char* section, const char* key, const char* fallback,
                                  char* buffer, uint32_t size) {
    return GetProfileStringA(section, key, fallback, buffer, size);
}

uint32_t PlatformLoadString(uint32_t id, char* buffer, uint32_t size) {
    const int copied = LoadStringA(ModuleHandle(), id, buffer, static_cast<int>(size));
    return copied > 0 ? static_cast<uint32_t>(copied) : 0;
}

} // namespace wks
