// Holds a data set for reading, so that a load never reads half a save:
// before the files are read, a save that a killed process left unfinished
// is finished or undone, and a save in progress by a live process is
// waited for (up to SaveWait()). While the object lives, no save can
// replace a file of the set.
//
// A reader that cannot write the directory repairs nothing: it reads the
// old set, where the interrupted save kept the old files. A save recorded
// by another computer's process is never judged dead: nothing is read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/files/files.h"
#include "common/files/load_report.h"
#include "common/files/save_record.h"

namespace zore {

class SetReading {
  public:
    // The set whose .zo1 is `path`.
    explicit SetReading(const std::string& path);
    SetReading(const SetReading&) = delete;
    SetReading& operator=(const SetReading&) = delete;

    // False when the set must not be read now; fault() says why.
    bool ok() const { return fault_.ok(); }
    // The record of the save in the way, with what stands in the way.
    const FileReadResult& fault() const { return fault_; }

    // The file to read for `target`, a file of the set: the target itself,
    // or where an interrupted save could not be repaired its old file.
    std::string PathToRead(const std::string& target) const;

  private:
    enum class Look { kDone, kAgain };
    Look LookAtRecord(const FileDescriptor& record_file);
    // `record_stays`: a record whose files are all in place, which only
    // keeps lines for the history, does not send the reader round again.
    Look LockFirstFile(bool record_stays = false);
    void Fail(StreamError error, const std::string& path = {});

    std::string path_;
    std::string record_path_;
    std::chrono::steady_clock::time_point deadline_;
    FileReadResult fault_;
    std::optional<SaveRecord> unrepaired_;  // read from its kept old files
    FileDescriptor record_;                 // held shared while reading
    FileDescriptor first_;                  // the .zo1, held shared where no record is
};

// The load report of a set that was not read: its one line names the
// record of the save in the way.
LoadReport NotRead(const SetReading& reading);

}  // namespace zore
