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

// Moves the text of the temporary file to `target`, links followed to the
// file they name. A write-protected target, or a link another user planted in
// a shared directory, is refused; a device or pipe is written in place; any
// other target gets the text through the atomic save beside it, so that a
// new file has the user's usual mode and a replaced one keeps its owner and
// mode (the temporary file itself is never renamed: its owner-only mode
// would travel with the text). The temporary file is gone after a success
// and kept after a failure.
std::error_code MoveReportFile(const std::string& temp_path, const std::string& target);

}  // namespace zore
