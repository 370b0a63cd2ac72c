// The keys of a batch's output names, found without a look at every folder on the way for
// each file: a batch writes thousands of outputs into a few folders, and each folder's
// canonical form is found once.
#pragma once

#include <string>
#include <unordered_map>

namespace wkscat {

class OutputKeys {
  public:
    // FileKey(output), from the canonical form of output's folder as first found. Not for
    // several threads at once: the batch asks under its list's lock.
    std::string keyOf(const std::string& output);

  private:
    std::unordered_map<std::string, std::string> folders_; // folder as named -> canonical
};

} // namespace wkscat
