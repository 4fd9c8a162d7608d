// The files the programs keep beside a data set (the history, the locks)
// are opened only when they are regular files reached without a symbolic
// link, and never with a call that can wait: a FIFO or a device under such
// a name is an error, not a hang, and nothing is written through a link
// that someone else may have put there.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "common/files.h"
#include "common/stream.h"

namespace zore {

// The error of a name that holds something other than a regular file; its
// value is the file's type bits (S_IFLNK, S_IFIFO, S_IFDIR, ...).
std::error_code NotRegularFile(mode_t type);
bool IsNotRegularFile(const std::error_code& error);
// "a symbolic link", "a FIFO", "a directory", "a device", "a socket".
std::string_view FileKindName(mode_t type);
// "<path> is not a regular file (a FIFO)".
std::string DescribeNotRegular(const std::string& path, mode_t type);
// The same error as a stream status, for the error box and zore-cli;
// any other error is the system's, under `otherwise`.
StreamError KeptFileStreamError(const std::error_code& error,
                                StreamStatus otherwise = StreamStatus::kOsError);

// Opens the kept file `path` with `flags` (no-follow, non-blocking and
// close-on-exec are added); `mode` is the permission of a file the call
// creates. Anything but a regular file gives NotRegularFile. An existing
// file opened for writing whose permission bits let no one write it is
// refused with EACCES, root included.
std::error_code OpenKeptFile(const std::string& path, int flags, FileDescriptor& file,
                             mode_t mode = 0666);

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

// Adds `bytes` to the log at `path`, creating it when missing, in one write
// and flushed to disk. `size_before` is the log's size they were planned
// for: where all of them (or a first part, written before a crash) are
// there from that offset on, only the rest is added, so that finishing an
// append twice neither doubles nor loses a line. A write that fails is cut
// back to the old end.
std::error_code AppendToLog(const std::string& path, std::uint64_t size_before,
                            std::string_view bytes);

}  // namespace zore
