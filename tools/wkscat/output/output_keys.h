// The keys of a batch's output names, found without a look at every folder on the way for
// each file: a batch writes thousands of outputs into a few folders, and each folder's
// canonical form is found once.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace wkscat {

class OutputKeys {
  public:
    // FileKey(output) as it is where no link stands under the output's own name: from the
    // canonical form of output's folder as first found, with no look at the name itself,
    // which a thread may then take apart from the others'. For any thread.
    std::string keyOf(const std::string& output);

  private:
    std::mutex lock_; // guards folders_, never held over a look at the file system
    std::unordered_map<std::string, std::string> folders_; // folder as named -> canonical
};

} // namespace wkscat
