// The private temporary file a printed or filed listing passes through, and
// moving it to the report file the user chose.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "common/files/atomic_save.h"

namespace zore {

// The directory for temporary files: $TMPDIR when set, else /tmp.
std::string TemporaryDirectory();

// Creates a new file in the temporary directory that only this user can
// read and write (mode 0600), under a name no one else can have taken, and
// writes `text` to it. Sets `path` to the file made (even when writing it
// failed, so that it can be removed).
std::error_code CreatePrivateReportFile(std::string_view text, std::string& path);

// Moves the text of the temporary file to `target` as any output is
// written (output_file.h): through the user's own links, never another
// user's; a device or pipe in place; any other target through a new file
// beside it, so that a new file has the user's usual mode and a replaced
// one keeps its owner and mode (the temporary file itself is never
// renamed: its owner-only mode would travel with the text). The temporary
// file is gone after a success and kept after a failure.
SaveOutcome MoveReportFile(const std::string& temp_path, const std::string& target);

}  // namespace zore
