// One file through the module: instance, sheet, every element, close, destroy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host_services.h"
#include "module_loader.h"
#include "wksreader.h"

namespace wkscat {

// An element as delivered, with its cell text copied out of the module's buffer (whose room
// is taken again for the next element), so that a sink may keep the element.
struct Element {
    WksOutputElement raw;
    bool hasText = false;
    std::string text; // the cell's bytes as the module made them (Windows-1252)
};

enum class SessionResult { Converted, Unreadable, Refused, OutOfMemory };

// Reads the sheet of the file at path ("-": standard input) and hands each element to sink
// in delivery order. heapLimit bounds the bytes the module may hold at once (0: no bound).
// Unless Converted, error says what went wrong: a sheet read while any request for memory
// was refused is OutOfMemory, since the module leaves out what it could not keep.
SessionResult ReadSheet(const ReaderModule& module, const std::string& path, uint64_t heapLimit,
                        const std::function<void(const Element&)>& sink, std::string& error);
// The same from a stream already open.
SessionResult ReadSheet(const ReaderModule& module, FileStream& file, uint64_t heapLimit,
                        const std::function<void(const Element&)>& sink, std::string& error);

} // namespace wkscat
