// Loading the reader module the way any host does: the library, its one export, the table.
#pragma once

#include <string>

#include "wksreader.h"

namespace wkshost {

class ReaderModule {
  public:
    ReaderModule() = default;
    ~ReaderModule();
    ReaderModule(const ReaderModule&) = delete;
    ReaderModule& operator=(const ReaderModule&) = delete;

    // Loads the module at path (UTF-8), or the one beside this program when path is empty
    // (or where an install puts it from the program's folder). On failure returns false and
    // says why in error.
    bool load(const std::string& path, std::string& error);

    const WksReaderInterface& api() const { return api_; }
    const std::string& path() const { return path_; }

  private:
    void* handle_ = nullptr;
    WksReaderInterface api_{};
    std::string path_;
};

} // namespace wkshost
