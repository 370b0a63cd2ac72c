// Opens a sheet on the test host and collects what the module delivers.
#pragma once

#include <string>
#include <vector>

#include "module_session.h"
#include "test_host.h"
#include "wksreader.h"

namespace wkstest {

struct Delivered {
    WksOutputElement element;
    bool hasText = false;
    std::string text; // the cell's text when it has one
};

class SheetSession {
  public:
    explicit SheetSession(std::vector<uint8_t> file);
    ~SheetSession();

    // Creates the instance and opens the sheet; false when OpenSheet returned null.
    bool open();
    // Reads every element until ReadElement returns 1 (at most limit elements).
    std::vector<Delivered> readAll(size_t limit = 1000000);
    // Closes the sheet (if open) and destroys the instance.
    void close();

    TestHeap heap;
    MemoryStream stream;
    TextRecorder texts;
    WksReaderInterface api{};

  private:
    wkshost::ModuleSession session_{api};

  public:
    // The session's own, for the tests that take a step themselves.
    WksReaderInstance*& instance = session_.instance();
    WksSheet*& sheet = session_.sheet();
};

// The cells among delivered elements.
std::vector<Delivered> CellsOf(const std::vector<Delivered>& elements);

} // namespace wkstest
