// The inputs of a batch, in order: the command line's, then a --files-from list read as the
// batch goes, so that a list of any length takes no more memory than one path.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace wkscat {

class InputList {
  public:
    InputList(const std::vector<std::string>& named, bool nulSeparated)
        : named_(named), separator_(nulSeparated ? '\0' : '\n') {}
    ~InputList();
    InputList(const InputList&) = delete;
    InputList& operator=(const InputList&) = delete;

    // Opens the list at path ("-": standard input). False with the reason in error.
    bool openList(const std::string& path, std::string& error);

    // The next input, or nothing at the end. A list that cannot be read to its end leaves
    // its reason in error().
    std::optional<std::string> next();
    const std::string& error() const { return error_; }
    // Reads the rest of the list now, so that every input is known before the first output
    // is written (with --overwrite an output could otherwise replace an input listed
    // later). Returns the inputs read ahead, which next() still hands out in order.
    const std::deque<std::string>& readAhead();
    // Whether every input came from the command line, so that all are known up front.
    bool namedOnly() const { return list_ == nullptr; }

  private:
    // The list's next path, read now.
    std::optional<std::string> fromList();
    // The next byte of the list, EOF at its end, on an error (error_ says it) or on a stop
    // request.
    int nextByte();

    const std::vector<std::string>& named_;
    size_t nextNamed_ = 0;
    char separator_;
    std::FILE* list_ = nullptr;
    bool ownsList_ = false;
    std::string listName_;
    bool atListStart_ = true;
    std::string error_;
    std::deque<std::string> ahead_;
    std::string aheadError_; // the list's error, once what was read ahead is handed out
    // Read here straight from the descriptor, so that a wait for more of a list on a pipe
    // can end on a stop request; stdio's buffer would hide what is ready.
    static constexpr size_t kBufferBytes = 64 * 1024;
    std::vector<char> buffer_;
    size_t at_ = 0, got_ = 0;
};

} // namespace wkscat
