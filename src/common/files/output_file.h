// Where an output file named by the user really goes. The name is opened
// once, and what it is decided on the file opened, never on a look at the
// name beforehand that a swap could outdate. A symbolic link is followed
// only when it belongs to the user or to root (as /dev/stdout does); one of
// another user is refused. A regular file at the end is replaced beside
// itself, a device, a pipe or a file the process already holds open
// (/dev/stdout) is written in place, and a pipe that no program reads is an
// error at once, never a wait.
#pragma once

#include <string>

#include "common/files/atomic_save.h"
#include "common/files/byte_sink.h"

namespace zore {

// `path` with the symbolic links of its last component followed to the
// file they name (a link to nothing names the file it would create), as
// an output would follow them. A loop of links, or a link of another user
// than this one and root, gives `path` back.
std::string ResolveOutputPath(const std::string& path);

// Writes the output `path`, its bytes made by `write` and written as they
// come. A regular file is replaced only once its new bytes are complete
// (a failed write leaves the old file as it was); a new file gets mode
// 0666 less the umask, a replaced one keeps its owner and mode. Refused,
// with nothing written: a link of another user (kForeignOutput), a file
// of another user in a folder that everyone may write and only owners may
// clean (sticky, as /tmp; kForeignOutput), a pipe without reader
// (kNoReader), a file whose permission bits let no one write (EACCES).
SaveOutcome WriteOutputStream(const std::string& path, const ByteWriter& write);

// The same for an output made beforehand.
SaveOutcome WriteOutputFile(const std::string& path, std::string bytes);

// True when `a` and `b` name one existing file (device and inode, links
// followed).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace zore
