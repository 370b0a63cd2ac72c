// Loading the reader module the way any host does: the library, its one export, the table.
#pragma once

#include <string>

#include "wksreader.h"

namespace wkscat {

class ReaderModule {
  public:
    ReaderModule() = default;
    ~ReaderModule();
    ReaderModule(const ReaderModule&) = delete;
    ReaderModule& operator=(const ReaderModule&) = delete;

    // Loads the module at path, or the one beside this program when path is empty. On
    // failure returns false and says why in error.
    bool load(const std::string& path, std::string& error);

    const WksReaderInterface& api() const { return api_; }
    const std::string& path() const { return path_; }

  private:
    void* handle_ = nullptr;
    WksReaderInterface api_{};
    std::string path_;
};

} // namespace wkscat
