// Where an output file named by the user really goes. A symbolic link is
// followed to the file it names, which is then replaced beside itself; a
// device, a pipe or a file the process already holds open (/dev/stdout) is
// written in place, never replaced by a regular file.
#pragma once

#include <string>

#include "common/files/atomic_save.h"
#include "common/files/byte_sink.h"

namespace zore {

// `path` with the symbolic links of its last component followed to the
// file they name (a link to nothing names the file it would create). A loop
// of links gives `path` back; a link that another user planted in a shared
// directory such as /tmp is not followed.
std::string ResolveOutputPath(const std::string& path);

struct OutputPath {
    std::string path;      // the file to write
    bool direct = false;   // written in place rather than replaced
    bool refused = false;  // a link another user planted in a shared directory
};

// How the output `path` is written: in place when it is no regular file or
// reaches an open file of the process through /proc, else replaced at the
// end of its links.
OutputPath ClassifyOutput(const std::string& path);

// Writes the output `path` (see ClassifyOutput), its bytes made by `write`
// and written as they come; a replaced file is saved atomically, so a failed
// write leaves the old file as it was.
SaveOutcome WriteOutputStream(const std::string& path, const ByteWriter& write);

// The same for an output made beforehand.
SaveOutcome WriteOutputFile(const std::string& path, std::string bytes);

// True when `a` and `b` name one existing file (device and inode, links
// followed).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace zore
