// Files that did not read cleanly are kept before a save replaces them: the
// old bytes stay beside the file as "<file>.damaged" (".damaged.1",
// ".damaged.2" ... when that name is taken), so that saving what could be
// read never destroys what could not.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "common/files/atomic_save.h"
#include "common/files/load_report.h"
#include "common/program/port.h"

namespace zore {

// The name of copy `number` of `path`: 0 is "<path>.damaged", n is
// "<path>.damaged.n".
std::string DamagedCopyName(const std::string& path, unsigned number);

// Keeps the bytes of `path` under the first free copy name: a hard link of
// the name itself where the file system allows one, a byte copy otherwise.
// `copy` receives the name, or stays empty when `path` is no regular file
// (nothing to keep). A link is never linked through: the bytes behind this
// user's own link are copied; another user's link is not followed at all
// (ELOOP), as a save does not write through it.
std::error_code KeepDamagedCopy(const std::string& path, std::string& copy);

// The files of a loaded data set that reported a fault, until the first
// successful save after the load.
class DamagedFiles {
  public:
    // After a load: the files of `report` that failed, replacing earlier ones.
    void NoteLoad(const LoadReport& report);
    // Before a save that replaces `written`: keeps a copy of each damaged
    // file among them that has none yet. A failure names the copy that could
    // not be made; the save must not go on then.
    SaveOutcome KeepBeforeSave(const std::vector<std::string>& written);
    // After a successful save: the copies made since the load. The damaged
    // files are forgotten, so later saves make no copies.
    std::vector<std::string> TakeCopiesAfterSave();

  private:
    struct Entry {
        std::string path;
        std::string copy;   // empty: none made (yet, or nothing to keep)
        bool done = false;  // kept, or found missing, before a save
    };
    std::vector<Entry> entries_;
};

// The box after a save that kept damaged files: names each copy.
Message KeptCopiesMessage(const std::vector<std::string>& copies);

}  // namespace zore
