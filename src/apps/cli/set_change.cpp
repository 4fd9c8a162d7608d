/*
 * Runs the steps of a subcommand that changes a data set: take locks, note the files to be
 * written, refuse a set that did not read cleanly, then save. Save checks the noted files both
 * before writing and, through the hooks, during the write.
 */
#include "cli/set_change.h"

#include <ostream>

#include "cli/load_set.h"
#include "cli/output.h"
#include "common/program/file_errors.h"

namespace zore::cli {

int SetChange::Fail(const std::string& message) {
    io_.err << "zore-cli: " << message << '\n';
    return 1;
}

bool SetChange::Lock(const std::string& lock_path) {
    SetLock& lock = locks_.emplace_back();
    const SetLock::Outcome outcome = lock.Acquire(lock_path, "zore-cli");
    if (outcome == SetLock::Outcome::kNotWritten) {
        Fail(lock.Refusal(path_) + "; nothing written");
        return false;
    }
    // Outcomes that LockRefused rejects are refused with the text ending "  Nothing written."; the
    // rest succeed.
    if (!LockRefused(outcome)) return true;
    Fail(lock.Refusal(path_) + "  Nothing written.");
    return false;
}

void SetChange::Remember(std::vector<std::string> files) {
    files_ = std::move(files);
    remembered_.Remember(files_);
}

bool SetChange::ReadCleanly(const LoadReport& report) {
    if (report.ok()) return true;
    WarnAboutLoad(report, io_.err);
    Fail("the data set did not read cleanly; nothing written");
    return false;
}

int SetChange::Save(const std::function<SaveOutcome(const SaveHooks&)>& write,
                    const std::function<void()>& saved) {
    SaveHooks hooks;
    hooks.changed_on_disk = [this] { return remembered_.FirstChanged(files_); };
    // A file already changed stops the save here, before write is ever called.
    std::optional<std::string> changed = hooks.changed_on_disk();
    SaveOutcome outcome;
    if (!changed) {
        outcome = write(hooks);
        // A change found by write's own check is reported with the same message as one found
        // above.
        if (outcome.error.status == StreamStatus::kChangedOnDisk) changed = outcome.failed_path;
    }
    if (changed)
        return Fail(*changed +
                    " was changed by another program after it was read; nothing written");
    if (ReportSaveOutcome(outcome, io_) != 0) return 1;
    // Runs before the history check, so a failed history still follows the done message and
    // returns 1.
    saved();
    if (!outcome.append_error.ok())
        return Fail("the data set was saved, but its history could not be written: " +
                    DescribeFileProblem(outcome.append_path, outcome.append_error) +
                    LinesKeptNote(outcome));
    return 0;
}

}  // namespace zore::cli
