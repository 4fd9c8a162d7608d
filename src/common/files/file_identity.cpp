/*
 * Records a file's stat identity per path and later compares it, so that a check can tell which
 * remembered file was replaced, changed, created or removed since.
 */
#include "common/files/file_identity.h"

#include <sys/stat.h>

#include <cerrno>

namespace zore {

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    struct stat st {};
    // A failed stat leaves every other field zero, so two lookups of a file still missing with the
    // same errno compare equal.
    if (::stat(path.c_str(), &st) != 0) {
        identity.error = errno;
        return identity;
    }
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::int64_t>(st.st_size);
    identity.modified_seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity.modified_nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return identity;
}

void RememberedFiles::Remember(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) files_[path] = IdentityOf(path);
}

std::optional<std::string> RememberedFiles::FirstChanged(
    const std::vector<std::string>& paths) const {
    for (const std::string& path : paths) {
        auto found = files_.find(path);
        // The default == compares error as well, so a file that has appeared or vanished differs
        // from its remembered identity.
        if (found != files_.end() && !(found->second == IdentityOf(path))) return path;
    }
    return std::nullopt;
}

}  // namespace zore
