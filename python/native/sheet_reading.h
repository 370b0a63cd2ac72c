// A whole sheet, read on the calling thread the way wkscat reads one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "codepage.h"
#include "module_loader.h"
#include "source_file.h"

namespace wkspy {

// The heap bound a reading passes to wkscat's session: none, the module may hold what the
// process can give it (wkscat's own default too).
constexpr uint64_t kNoHeapLimit = 0;

// (sheet tuple, [(column, width)], [(row, height)], [cell tuple] in delivery order, then what
// wkscat says of the grid the cells span: its refusal and its warning, or None). The GIL is
// released while the module reads, under the named locale set on this thread alone.
pybind11::tuple ReadWholeSheet(const wkscat::ReaderModule& module, SourceFile source,
                               const std::optional<std::string>& locale,
                               const wkscat::CodePage& codePage);

} // namespace wkspy
