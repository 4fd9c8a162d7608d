// A data set changed and saved by a subcommand: the locks of the programs
// whose files it writes, a set that must read cleanly, the check that no
// other program changed those files since, the safe save and what it says.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "cli/command.h"
#include "common/files/atomic_save.h"
#include "common/files/file_identity.h"
#include "common/files/load_report.h"
#include "common/files/set_lock.h"

namespace zore::cli {

class SetChange {
  public:
    // `path` names the set's .zo1; `io` gets the messages.
    SetChange(std::string path, Io& io) : path_(std::move(path)), io_(io) {}

    // Takes the lock at `lock_path` for as long as this object lives; false,
    // with the holder named, when a live program holds it.
    bool Lock(const std::string& lock_path);
    // Notes the files the save will write as they are now, before the set
    // is read.
    void Remember(std::vector<std::string> files);
    // False, with what did not read named, when `report` is not clean.
    bool ReadCleanly(const LoadReport& report);
    // Saves through `write` unless a remembered file changed meanwhile:
    // before the save and again, through the hooks given to `write`, right
    // before it replaces the first file. After a save calls `saved` (which
    // prints what was done). Returns the exit status: 1 also when the set
    // was saved but its history was not.
    int Save(const std::function<SaveOutcome(const SaveHooks&)>& write,
             const std::function<void()>& saved);

    // Prints "zore-cli: " and `message` on stderr; returns 1.
    int Fail(const std::string& message);

  private:
    std::string path_;
    Io& io_;
    std::list<SetLock> locks_;
    std::vector<std::string> files_;
    RememberedFiles remembered_;
};

}  // namespace zore::cli
