// Putting a finished output under its name on POSIX without replacing a file already there.
#pragma once

#if !defined(_WIN32)

#include <functional>
#include <string>

namespace wkscat {

enum class Placed { Done, Exists, Failed };

// Moves the file at from onto the name to unless a file has that name. The two one-step
// ways are tried in turn: renameNoReplace (renameat2 with RENAME_NOREPLACE) and hardLink
// (link, then from is removed); each returns 0, or -1 with errno set. A file system that
// has neither (SMB/CIFS refuse both) gets a placeholder made under the name with O_EXCL,
// which only one creator can win, and from is then renamed over it. Failed leaves the
// reason in why, from intact and no placeholder behind.
Placed PlaceWithoutReplacing(const std::string& from, const std::string& to,
                             const std::function<int()>& renameNoReplace,
                             const std::function<int()>& hardLink, std::string& why);

} // namespace wkscat

#endif
