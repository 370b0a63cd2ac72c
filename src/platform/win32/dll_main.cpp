// The library's entry function: it records the module handle for the string table and
// reports success on every notification.
#include "platform/win32/dll_main.h"

#include <windows.h>

namespace {
HINSTANCE g_module = nullptr;
} // namespace

namespace wks {
HINSTANCE ModuleHandle() { return g_module; }
} // namespace wks

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD /*reason*/, LPVOID /*reserved*/) {
    g_module = module;
    return TRUE;
}
