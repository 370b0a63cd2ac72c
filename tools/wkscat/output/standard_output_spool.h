// The text of a file bound for standard output, held until the file is complete so that a
// file that fails writes nothing there: in memory up to kHeldForStandardOutput, beyond that
// in a temporary file the system removes when it is closed (or still in memory where the
// system gives none).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace wkscat {

class StandardOutputSpool {
  public:
    StandardOutputSpool() = default;
    ~StandardOutputSpool();
    StandardOutputSpool(const StandardOutputSpool&) = delete;
    StandardOutputSpool& operator=(const StandardOutputSpool&) = delete;

    bool add(std::string_view bytes, std::string& error);

    // Hands what is held to the stream to, which is named so in error ("standard output").
    bool copyTo(std::FILE* to, const std::string& name, std::string& error);

  private:
    bool put(std::string_view bytes, std::string& error);

    std::string held_;
    std::FILE* file_ = nullptr;
    bool noFile_ = false;
};

} // namespace wkscat
