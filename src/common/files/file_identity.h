// What tells one version of a file from another without reading it: its
// device, inode, size and modification time to the nanosecond. A program
// remembers the identity of each file it read or wrote, so that a save can
// see that another program replaced or changed the file in between.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zore {

struct FileIdentity {
    int error = 0;  // 0: the file exists; otherwise why stat failed (ENOENT: missing)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;

    bool exists() const { return error == 0; }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of `path` now; a missing file has one too, so that a file
// that appears later counts as a change.
FileIdentity IdentityOf(const std::string& path);

// The identities of the files a program last read or wrote, by path.
class RememberedFiles {
  public:
    // Notes the identity each of `paths` has now.
    void Remember(const std::vector<std::string>& paths);
    void Forget() { files_.clear(); }
    // The first of `paths` that is no longer as remembered; files never
    // remembered count as unchanged.
    std::optional<std::string> FirstChanged(const std::vector<std::string>& paths) const;

  private:
    std::map<std::string, FileIdentity> files_;
};

}  // namespace zore
