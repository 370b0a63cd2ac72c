#pragma once

#include <windows.h>

namespace wks {
// The module handle the loader gave the library's entry function.
HINSTANCE ModuleHandle();
} // namespace wks
