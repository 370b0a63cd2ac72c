// One file through the module: instance, sheet, every element, close, destroy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "module_loader.h"
#include "outcome.h"
#include "reading/input_file.h"
#include "wksreader.h"

struct wks_cell;

namespace wkscat {

// An element as delivered. Its text lies in the module's buffer, whose room is taken again
// for the next element: valid only while the sink runs. A sink that keeps elements copies
// them (as the writer that waits for a code page's guess does); the writers, which are done
// with each text before the next, copy nothing.
struct Element {
    WksOutputElement raw;
    bool hasText = false;
    std::string_view text; // the cell's bytes as the module made them (Windows-1252)
    // A cell read through libwks: its type, value, format and calendar fields, valid as long
    // as the element. Null for the module's cells, which carry their text and style only.
    const wks_cell* typed = nullptr;
    // A reading in parts: the block of cell records the cell came from (wks_cell_block); 0
    // for the elements ahead of the cells and for a reading of the whole sheet.
    uint64_t block = 0;
};

// Reads the sheet of the file at path ("-": standard input) and hands each element to sink
// in delivery order. heapLimit bounds the bytes the module may hold at once (0: no bound).
// Converted, Unreadable, Refused or OutOfMemory; unless Converted, error says what went wrong: a
// sheet read while any request for memory was refused is OutOfMemory, since the module leaves out
// what it could not keep.
Outcome ReadSheet(const wkshost::ReaderModule& module, const std::string& path, uint64_t heapLimit,
                  const std::function<void(const Element&)>& sink, std::string& error);

} // namespace wkscat
