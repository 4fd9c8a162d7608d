#include "common/program/program_base.h"

#include <algorithm>
#include <filesystem>

#include "common/files/files.h"
#include "common/files/kept_file.h"
#include "common/program/file_commands.h"
#include "common/program/recent_data_sets.h"
#include "common/program/shared_strings.h"

namespace zore {

ProgramBase::ProgramBase(Port& port, const ProgramInfo& info, std::vector<MenuEntry> menu_entries)
    : port_(port),
      info_(info),
      menu_entries_(std::move(menu_entries)),
      host_(port, menu_entries_, std::string(info.help_file)) {
    host_.Start();
}

ProgramBase::~ProgramBase() = default;

namespace {

// A lock file reached under another spelling of the same path is the same.
bool SameFile(const std::string& a, const std::string& b) {
    const FileIdentity first = IdentityOf(a);
    return first.exists() && first == IdentityOf(b);
}

// An en dash with a space on either side, in UTF-8.
constexpr std::string_view kTitleDash = " \xE2\x80\x93 ";

}  // namespace

void ProgramBase::Dispatch(int command_id) {
    if (!host_.IsEnabled(command_id)) return;
    if (!host_.ShouldRun(command_id)) return;
    RunCommand(command_id);
    port_.RefreshMainWindow();
}

// "*plant.zo1 – Main ZOR Menu": the set's file name, marked while it has
// unsaved changes; the plain title before any data set was started or
// opened.
std::string ProgramBase::WindowTitle() const {
    const DataSetFile& file = FileState();
    std::string name;
    if (file.untitled_flag())
        name = "Untitled";
    else if (!file.data_set_path().empty())
        name = std::filesystem::path(file.data_set_path()).filename().string();
    else
        return std::string(info_.window_title);
    const char* mark = file.changed_flag() ? "*" : "";
    return mark + name + std::string(kTitleDash) + std::string(info_.window_title);
}

void ProgramBase::HandleHelpKey(HelpKey key) {
    if (key == HelpKey::kF1) {
        port_.OpenHelp(info_.f1_help_file, std::nullopt);
        return;
    }
    host_.HandleHelpKey(key);
}

void ProgramBase::FirstActivation() {
    if (title_opened_) return;
    title_opened_ = true;
    port_.OpenTitleWindow();
}

// The About box names the release that was built and, beside it, the
// version the title window shows, saying what each stands for.
void ProgramBase::About() {
    AboutBox about;
    about.caption = info_.about_caption;
    about.full_name = info_.about_full_name;
    about.version = "Version " ZORE_VERSION " (file format and screens of " +
                    std::string(info_.short_name) + " for Windows " +
                    std::string(info_.title_window_version) + ")";
    about.rights = "Free software under the MIT licence.";
    port_.ShowAbout(about);
}

// --- File ----------------------------------------------------------------------

std::string ProgramBase::FileDialogPath() {
    const DataSetFile& file = FileState();
    return file.HasFileName() ? file.data_set_path() : StartPathFor(file, "");
}

void ProgramBase::FileOpen() {
    if (!OfferToSave()) return;
    host_.EnableAfterNewOrOpen();
    std::optional<std::string> path = port_.ChooseFileToOpen(
        MakeFileChoice(info_.open_caption, info_.open_patterns, OpenDialogPath()));
    if (path) LoadDataSet(*path);
}

// A set that is not there is said in one line, and the program stays as
// it starts, untitled.
void ProgramBase::OpenFromCommandLine(const std::string& path) {
    if (!FileExists(path)) {
        port_.ShowMessage(DataSetMissingMessage(path));
        return;
    }
    host_.EnableAfterNewOrOpen();
    LoadDataSet(path);
    port_.RefreshMainWindow();
}

// Grayed or in help mode, the entry is File Open's.
void ProgramBase::OpenRecent(const std::string& path) {
    if (!host_.IsEnabled(info_.open_command) || !host_.ShouldRun(info_.open_command)) return;
    if (!FileExists(path)) {
        port_.ShowMessage(RecentDataSetMissingMessage(path));
        port_.SetRecentDataSets(WithoutDataSet(port_.RecentDataSets(), path));
    } else if (OfferToSave()) {
        host_.EnableAfterNewOrOpen();
        LoadDataSet(path);
    }
    port_.RefreshMainWindow();
}

void ProgramBase::RememberRecent(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    const std::string entry = error ? path : full.lexically_normal().string();
    port_.SetRecentDataSets(WithRecentDataSet(port_.RecentDataSets(), entry));
}

// One error box after the whole load; what was read stays loaded.
void ProgramBase::LoadDataSet(const std::string& path) {
    if (!LockDataSet(path)) return;
    LoadReport report;
    {
        WaitCursor wait(port_);
        // Noted before reading: a file changed while it is read counts as
        // changed, never the other way round.
        remembered_.Forget();
        remembered_.Remember(FilesWritten(path));
        report = ReadDataSet(path);
    }
    if (!report.ok()) ShowLoadError(report);
    damaged_.NoteLoad(report);
    // Nothing is written over a file that is no data set: the data read are
    // saved under a name the user chooses, so there is no file to lock.
    if (report.not_a_data_set) {
        FileState().set_untitled_flag(true);
        LeaveDataSetFile();
    } else if (!report.not_read && FileExists(path)) {
        RememberRecent(path);
    }
    AfterLoad();
}

bool ProgramBase::Save() {
    if (!FileState().HasFileName()) return SaveAs();
    return Write();
}

bool ProgramBase::SaveAs() {
    // The files as they are when the user agrees to replace them: one that
    // changes before the save replaces it is asked about again.
    RememberedFiles agreed;
    std::optional<std::string> chosen = ChooseFileToReplace(
        port_, MakeFileChoice(info_.save_as_caption, {&info_.save_as_pattern, 1}, FileDialogPath()),
        [this, &agreed](std::string& path) -> std::optional<Message> {
            path = DataSetPathFound(path);
            agreed.Forget();
            agreed.Remember(FilesWritten(path));
            std::vector<std::string> replaced = FilesWritten(path);
            std::erase_if(replaced, [](const std::string& name) { return !FileExists(name); });
            if (replaced.empty()) return std::nullopt;
            return ReplacedFilesMessage(MessageFromTable(info_.strings, kFileExists), replaced);
        });
    if (!chosen) return false;
    if (!LockDataSet(*chosen)) return false;
    std::optional<std::string> previous;
    if (FileState().HasFileName()) previous = FileState().data_set_path();
    FileState().set_data_set_path(*chosen);
    FileState().set_untitled_flag(false);
    remembered_ = std::move(agreed);
    return WriteFiles(previous);
}

bool ProgramBase::Write() {
    const DiskCheck check = CheckFilesOnDisk();
    if (check == DiskCheck::kCancel) return false;
    if (check == DiskCheck::kSaveAs) return SaveAs();
    // Replace: the files as they are now are the ones the user chose to replace.
    remembered_.Remember(FilesWritten(FileState().data_set_path()));
    return WriteFiles();
}

// A failed write keeps changed_flag set, so the exit question still comes.
bool ProgramBase::WriteFiles(const std::optional<std::string>& previous_path) {
    SaveOutcome outcome;
    // The files are checked once more right before the save replaces them;
    // a change found then undoes the save and asks, and Replace saves again.
    SaveHooks hooks;
    hooks.changed_on_disk = [this] {
        return remembered_.FirstChanged(FilesWritten(FileState().data_set_path()));
    };
    for (;;) {
        {
            WaitCursor wait(port_);
            // The copies of damaged files come first, so the old bytes stay
            // even when the save then fails.
            outcome = damaged_.KeepBeforeSave(FilesWritten(FileState().data_set_path()));
            if (outcome.ok())
                outcome =
                    previous_path ? WriteDataSetAs(*previous_path, hooks) : WriteDataSet(hooks);
        }
        if (outcome.error.status != StreamStatus::kChangedOnDisk) break;
        const DiskCheck answer = AskAboutChange(outcome.failed_path);
        if (answer == DiskCheck::kSaveAs) return SaveAs();
        if (answer == DiskCheck::kCancel) return false;
        remembered_.Remember(FilesWritten(FileState().data_set_path()));
    }
    if (!outcome.ok()) {
        ShowSaveError(outcome);
        return false;
    }
    remembered_.Remember(FilesWritten(FileState().data_set_path()));
    if (!outcome.append_error.ok()) port_.ShowMessage(HistoryErrorMessage(outcome));
    std::vector<std::string> copies = damaged_.TakeCopiesAfterSave();
    if (!copies.empty()) port_.ShowMessage(KeptCopiesMessage(copies));
    return true;
}

ProgramBase::DiskCheck ProgramBase::CheckFilesOnDisk() {
    const std::optional<std::string> changed =
        remembered_.FirstChanged(FilesWritten(FileState().data_set_path()));
    if (!changed) return DiskCheck::kReplace;
    return AskAboutChange(*changed);
}

ProgramBase::DiskCheck ProgramBase::AskAboutChange(const std::string& changed) {
    const int answer = port_.ShowMessage(ChangedOnDiskMessage(changed));
    if (answer == kIdReplace) return DiskCheck::kReplace;
    if (answer == kIdSaveAs) return DiskCheck::kSaveAs;
    return DiskCheck::kCancel;
}

// A directory the program cannot write gets no lock and no word: the data
// can still be read there. A lock that names no one is asked about as one
// of another computer; something else than a file at the lock's name is an
// error, and the set is not opened.
bool ProgramBase::LockDataSet(const std::string& path) {
    const std::string lock_path = LockPath(path);
    if (lock_.held() && SameFile(lock_.path(), lock_path)) return true;
    SetLock next;
    const SetLock::Outcome outcome = next.Acquire(lock_path, info_.lock_name);
    if (outcome == SetLock::Outcome::kNotRegular) {
        port_.ShowMessage(ReadErrorMessage(lock_path, KeptFileStreamError(next.found().error)));
        return false;
    }
    // Without its lock the set is open to another program's save.
    if (outcome == SetLock::Outcome::kNotWritten) {
        port_.ShowMessage(ReadErrorMessage(
            lock_path, {StreamStatus::kOpenFailed, next.write_error().value(), std::nullopt}));
        return false;
    }
    if (LockRefused(outcome) && port_.ShowMessage(LockHeldMessage(next.Refusal(path))) != kIdYes)
        return false;
    lock_ = std::move(next);
    return true;
}

void ProgramBase::LeaveDataSetFile() {
    ReleaseLock();
    remembered_.Forget();
}

bool ProgramBase::OfferToSave(int question) {
    if (!FileState().changed_flag()) return true;
    const int answer = ShowString(port_, info_.strings, question);
    if (answer == kIdCancel) return false;
    if (answer != kIdYes) return true;
    if (!FileState().HasFileName()) return SaveAs();
    Message saving =
        SavingFileMessage(FilesWritten(FileState().data_set_path()).front(), info_.saving_icon);
    // The user chose to keep the work: No here goes back to it, neither
    // saved nor dropped, and the asking command stops.
    if (port_.ShowMessage(saving) != kIdYes) return false;
    return Write();
}

void ProgramBase::FileExit() {
    if (!OfferToSave(kDataChanged)) return;
    exiting_ = true;
    ReleaseLock();
    port_.CloseMainWindow();
}

bool ProgramBase::CloseRequested() {
    // File Exit has asked its questions already when it closes the window.
    if (exiting_) return true;
    if (!OfferToSave(kDataChanged)) return false;
    ReleaseLock();
    return true;
}

}  // namespace zore
