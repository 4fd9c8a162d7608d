// The files the programs keep beside a set -- the record of a save, the
// temporary files and the old files kept aside during a save -- are opened
// only where they are regular files reached without a symbolic link, and
// never with a call that can wait (a FIFO, a device): whatever else stands
// at such a name is refused, and nothing is written through it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <system_error>

#include "common/files.h"

namespace zore {

struct KeptFileOpened {
    std::error_code error;  // the system's reason, when the file did not open
    // The type bits (S_IFMT) of what stands at the name when it is no
    // regular file; 0 for a regular file or nothing at all.
    mode_t not_regular = 0;
    bool ok() const { return !error && not_regular == 0; }
};

// Opens `path` with `flags` and O_NOFOLLOW | O_NONBLOCK added; `mode` for a
// file the call creates. A name that is not a regular file leaves `file`
// closed and says what it is.
KeptFileOpened OpenKeptFile(const std::string& path, int flags, FileDescriptor& file,
                            mode_t mode = 0600);

// The type bits of `path` itself (links not followed) when it exists and
// is no regular file; 0 otherwise.
mode_t NotRegularAt(const std::string& path);

// "a symbolic link", "a FIFO", "a directory"...: what `type` (S_IFMT bits)
// stands for, for messages.
std::string_view FileKindName(mode_t type);

// A part for temporary names that cannot be guessed: 12 letters and digits
// from the system's random source.
std::string RandomNamePart();

}  // namespace zore
