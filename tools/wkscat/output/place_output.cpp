/*
 * Publishes a finished file under its final name on POSIX by trying three ways in order, each
 * reached only when the one before is reported as unsupported. A taken name or a real error ends
 * the attempt at once. The verdict travels in errno, so it must be read before another call can
 * change it.
 */
#include "output/place_output.h"

#if !defined(_WIN32)

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace wkscat {

namespace {

// What a file system says when it lacks the operation, rather than that it failed. EPERM
// from link is one (SMB/CIFS); from rename it is a real refusal (a sticky directory).
bool Unsupported(int error, bool linking) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
           (linking && error == EPERM);
}

} // namespace

Placed PlaceWithoutReplacing(const std::string& from, const std::string& to,
                             const std::function<int()>& renameNoReplace,
                             const std::function<int()>& hardLink, std::string& why) {
    if (renameNoReplace() == 0) return Placed::Done;
    if (errno == EEXIST) return Placed::Exists;
    if (!Unsupported(errno, false)) {
        why = std::strerror(errno);
        return Placed::Failed;
    }
    // The link adds a second name to the same file, so removing from afterwards leaves the data
    // under to.
    if (hardLink() == 0) {
        std::remove(from.c_str());
        return Placed::Done;
    }
    if (errno == EEXIST) return Placed::Exists;
    // EPERM counts as unsupported here: a rename failing with EINVAL and then a link with EPERM
    // leads on to the placeholder.
    if (!Unsupported(errno, true)) {
        why = std::strerror(errno);
        return Placed::Failed;
    }
    // Saved now because open and rename below overwrite errno.
    const std::string unsupported = std::strerror(errno);
    const int placeholder = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (placeholder < 0) {
        if (errno == EEXIST) return Placed::Exists;
        why = std::string("this file system can neither rename without replacing nor link (") +
              unsupported +
              "), and no placeholder could be made for the name: " + std::strerror(errno);
        return Placed::Failed;
    }
    ::close(placeholder);
    // Replaces the empty placeholder, so its 0666 mode does not carry over to the output.
    if (std::rename(from.c_str(), to.c_str()) == 0) return Placed::Done;
    why = std::string("this file system can neither rename without replacing nor link (") +
          unsupported + "), and the rename over the placeholder made for the name failed: " +
          std::strerror(errno);
    // Comes after why is built, since remove may change errno.
    std::remove(to.c_str());
    return Placed::Failed;
}

} // namespace wkscat

#endif
