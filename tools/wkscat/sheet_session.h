// One file through the module: instance, sheet, every element, close, destroy.
#pragma once

#include <functional>
#include <string>

#include "module_loader.h"
#include "wksreader.h"

namespace wkscat {

// An element as delivered, with its cell text copied out of the module's buffer.
struct Element {
    WksOutputElement raw;
    bool hasText = false;
    std::string text; // the cell's bytes as the module made them (Windows-1252)
};

enum class SessionResult { Converted, Unreadable, Refused, OutOfMemory };

// Reads the sheet of the file at path and hands each element to sink in delivery order.
// Unless Converted, error says what went wrong.
SessionResult ReadSheet(const ReaderModule& module, const std::string& path,
                        const std::function<void(const Element&)>& sink, std::string& error);

} // namespace wkscat
