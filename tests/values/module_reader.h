// The reader module as a host sees it: loaded from its built file (dlopen, or LoadLibrary
// under Wine) and driven only through its export and include/wksreader.h, so that what the
// tests compare with libwks has crossed the module's real binary interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module_loader.h"
#include "wksreader.h"

namespace wksvalues {

using Bytes = std::vector<uint8_t>;

struct IndexLength {
    uint32_t index;
    uint32_t length;
    bool operator==(const IndexLength&) const = default;
};

// What a cell element holds, copied out of the host's buffers.
struct ModuleCell {
    uint32_t column;
    uint32_t row;
    std::optional<std::string> text; // none: the module gave a null text
    WksCell element;                 // the style fields; its text pointer is not kept
};

struct ModuleSheet {
    bool opened = false;
    std::vector<WksSheetInfo> descriptions; // every sheet element, in order
    std::vector<IndexLength> columnWidths;
    std::vector<IndexLength> rowHeights;
    std::vector<ModuleCell> cells;
};

class Module {
  public:
    // Loads the module file; loaded() tells whether it worked and error() why not.
    explicit Module(const std::string& path);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }

    // Every element the module delivers for the bytes, from OpenSheet to the end.
    ModuleSheet read(const Bytes& bytes) const;

  private:
    wkshost::ReaderModule module_;
    bool loaded_ = false;
    std::string error_;
};

// The built module, loaded once for the whole program.
const Module& TheModule();

} // namespace wksvalues
