// The command line as UTF-8 words. On Windows the words come from the wide command line,
// since the narrow one has already lost what the ANSI code page cannot hold, and the
// wildcards that cmd.exe leaves to programs are expanded here.
#pragma once

#include <string>
#include <vector>

namespace wkscat {

class CommandLine {
  public:
    CommandLine(int argc, char** argv);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_; // into words_, then a null, as main's argv
};

// Every input holding * or ? in its last part becomes the files it matches, in name order;
// one that matches none stays as it is and fails as a missing file. Elsewhere the shell has
// expanded them already, and the inputs come back unchanged.
std::vector<std::string> ExpandWildcards(const std::vector<std::string>& inputs);

} // namespace wkscat
