// The floor under reading a sheet: what any reader of the same bytes must at least do.
// It walks the records as the module's reader does (reads of 20480 bytes, the header, the
// skip), converts every numeric value to digits with std::to_chars at its style's decimals
// (two where the form has none), and copies every text, a number's digits included, once
// into the host's text buffers.
#pragma once

#include <cstdint>

#include "bench_host.h"
#include "sheet_generators.h"

namespace wksbench {

struct FloorResult {
    uint32_t numbers = 0;
    uint32_t texts = 0;
    uint32_t checksum = 0;
};

FloorResult ReadFloor(const GeneratedSheet& sheet, MemoryStream& stream, BumpTextArena& texts);

} // namespace wksbench
