// Which names belong to a data set: its data files (.zo1-.zo4, .sps) and the
// files the programs keep beside them (the history, the save record, the
// locks, the copies of damaged files and the temporary and kept files of a
// save). An output the user names must never be one of them: it would
// replace what it is made from or what guards the set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program/port.h"

namespace zore {

enum class SetFileKind {
    kDataFile,
    kHistory,
    kSaveRecord,
    kLock,
    kDamagedCopy,
    kTemporary,
    kSheetRegister,
};

// A file of a data set: its path and what it is to the set.
struct SetFileMatch {
    std::string file;
    SetFileKind kind = SetFileKind::kDataFile;
};

// What the file is to its set, for messages: "the history", "a lock file".
std::string_view SetFileWords(SetFileKind kind);

// The file of the data set whose file is `set_path` (any of its files, in any
// letter case) that writing `path` would replace: `path` itself or the file
// its links lead to, by name in the set's folder without regard to letter
// case, whether it exists or not, or an existing file of the set by device
// and inode (a hard link). Nothing when `path` is none of them.
std::optional<SetFileMatch> FileOfSet(const std::string& set_path, const std::string& path);

// Every existing file of the data set whose file is `set_path`, data files
// and kept files alike.
std::vector<SetFileMatch> ExistingFilesOfSet(const std::string& set_path);

// "<path> is the history of the open data set; choose another name.", the
// refusal of an output chosen in a file dialog.
Message SetFileRefusedMessage(const std::string& path, SetFileKind kind);

}  // namespace zore
