// The private temporary file a printed or filed listing passes through, and
// moving it to the report file the user chose.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace zore {

// The directory for temporary files: $TMPDIR when set, else /tmp.
std::string TemporaryDirectory();

// Creates a new file in the temporary directory that only this user can
// read and write (mode 0600), under a name no one else can have taken, and
// writes `text` to it. Sets `path` to the file made (even when writing it
// failed, so that it can be removed).
std::error_code CreatePrivateReportFile(std::string_view text, std::string& path);

// Moves the temporary file to `target`, links followed to the file they
// name. A write-protected target is refused; a device or pipe is written in
// place; a target on another file system gets the text through the atomic
// save beside it. The temporary file is gone after a success and kept after
// a failure.
std::error_code MoveReportFile(const std::string& temp_path, const std::string& target);

// Test hook: the call that renames the temporary file to the target.
using RenameCall = int (*)(const char* from, const char* to);
// Replaces the rename while it lives.
class ScopedReportRename {
  public:
    explicit ScopedReportRename(RenameCall call);
    ~ScopedReportRename();
    ScopedReportRename(const ScopedReportRename&) = delete;
    ScopedReportRename& operator=(const ScopedReportRename&) = delete;

  private:
    RenameCall previous_;
};

}  // namespace zore
