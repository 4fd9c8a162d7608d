// The files the programs keep beside a set -- the record of a save, the
// temporary files and the old files kept aside during a save, the history
// and the locks -- are opened
// only where they are regular files reached without a symbolic link, and
// never with a call that can wait (a FIFO, a device): whatever else stands
// at such a name is refused, and nothing is written through it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "common/files/files.h"
#include "common/files/load_report.h"
#include "common/files/stream.h"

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

// Adds to `report` the kept file `path` (a set's history) when something
// else than a regular file stands at its name: an error, never an absence.
void ReportKeptFileAt(const std::string& path, LoadReport& report);
// The same for a file of the set that is read through links (the .sps):
// a directory, FIFO or socket reached there.
void ReportNotAFileAt(const std::string& path, LoadReport& report);

// "a symbolic link", "a FIFO", "a directory"...: what `type` (S_IFMT bits)
// stands for, for messages.
std::string_view FileKindName(mode_t type);

// The name of the user `uid`, or the number where the system has none.
std::string UserNameOf(uid_t uid);

// A part for temporary names that cannot be guessed: 12 letters and digits
// from the system's random source.
std::string RandomNamePart();

// The error of a name that holds something other than a regular file, for
// callers that pass a std::error_code on; its value is the type bits.
std::error_code NotRegularFile(mode_t type);
bool IsNotRegularFile(const std::error_code& error);
// What OpenKeptFile found, as such an error code: NotRegularFile or the
// system's reason.
std::error_code KeptFileError(const KeptFileOpened& opened);
// "<path> is not a regular file (a FIFO)".
std::string DescribeNotRegular(const std::string& path, mode_t type);
// The error as a stream status, for the error box and zore-cli:
// kNotRegularFile with the type, any other error the system's under
// `otherwise`.
StreamError KeptFileStreamError(const std::error_code& error,
                                StreamStatus otherwise = StreamStatus::kOsError);

// Reads the whole kept file `path` into `bytes` (empty after a failure);
// ENOENT only when nothing is at the name.
std::error_code ReadKeptFile(const std::string& path, std::string& bytes);

// --- Logs: files that only grow by whole lines ------------------------------

// How a log ends: its size and whether its last line has its line end.
struct LogEnd {
    std::uint64_t size = 0;
    bool ends_line = true;
};
// The end of the log at `path` as it is now; a missing log (or one that
// cannot be read) counts as empty, and its append then says what is wrong.
LogEnd ReadLogEnd(const std::string& path);
LogEnd LogEndOf(std::string_view bytes);
// `lines` as they are to be added after `end`: a last line without its line
// end gets one first, so that the first new line is never glued onto it.
std::string LinesAfter(const LogEnd& end, std::string_view lines);

// Why the log at `path` cannot take lines now: something else than a
// regular file there (a link too, dangling or not), permission bits that
// let no one write, or a file this user may not write (an immutable one
// for root too). Nothing when it can, or when there is none yet.
std::error_code LogRefusal(const std::string& path);

// Adds `bytes` to the log at `path`, creating it when missing (0666 less
// the umask), in one write and flushed to disk. `size_before` is the log's
// size they were planned for: where all of them (or a first part, written
// before a crash) are there from that offset on, only the rest is added, so
// that finishing an append twice neither doubles nor loses a line. A write
// that fails is cut back to the old end. A log whose permission bits let
// no one write it is refused (EACCES), root included.
std::error_code AppendToLog(const std::string& path, std::uint64_t size_before,
                            std::string_view bytes);

}  // namespace zore
