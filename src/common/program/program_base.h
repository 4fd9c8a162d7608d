// The skeleton of both programs: the port, the menu state and context help,
// the title window, About, Printer setup and the whole File flow (Open,
// Save, Save as, the save questions, Exit and closing the frame). Each
// program supplies how its data set is read and written and its own texts.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/atomic_save.h"
#include "common/files/file_identity.h"
#include "common/files/load_report.h"
#include "common/files/set_lock.h"
#include "common/program/command_host.h"
#include "common/program/damaged_files.h"
#include "common/program/file_errors.h"
#include "common/program/messages.h"
#include "common/program/port.h"
#include "common/program/program.h"
#include "common/program/shared_strings.h"
#include "common/records/data_set_file.h"

namespace zore {

// What tells the programs apart in the shared commands.
struct ProgramInfo {
    std::string_view window_title;
    std::string_view short_name;  // "ZOR"
    // The version text of the title window: that of the program whose
    // screens and files this one keeps.
    std::string_view title_window_version;
    int open_command = 0;  // File Open, which the recent data sets stand for
    std::string_view help_file;
    std::string_view f1_help_file;  // what F1 in the main window opens
    int help_on_help_context = 0;
    int dialog_help_context = 0;
    std::string_view about_caption;
    std::string_view about_full_name;
    std::span<const MessageEntry> strings;
    // The files the Open dialog shows, and its caption and Save as's.
    std::span<const std::string_view> open_patterns;
    std::string_view open_caption;
    std::string_view save_as_caption;
    std::string_view save_as_pattern;
    std::string_view lock_name;  // the program as its locks name it to other programs
};

// The file pattern of a data set in the open dialog: its .zo1.
inline constexpr std::string_view kDataSetPattern = "*.zo1";

class ProgramBase : public Program {
  public:
    ProgramBase(const ProgramBase&) = delete;
    ProgramBase& operator=(const ProgramBase&) = delete;

    // --- Program ---------------------------------------------------------------
    std::string WindowTitle() const override;
    std::span<const MenuEntry> Commands() const override { return menu_entries_; }
    void Dispatch(int command_id) override;
    void HandleHelpKey(HelpKey key) override;
    void FirstActivation() override;
    bool CloseRequested() override;
    void OpenFromCommandLine(const std::string& path) override;
    std::vector<std::string> RecentDataSets() const override { return port_.RecentDataSets(); }
    // A data set that is gone is said and taken off the list; otherwise the
    // same as File Open on that path.
    void OpenRecent(const std::string& path) override;
    std::string_view HelpFile() const override { return info_.help_file; }
    int DialogHelpContext() const override { return info_.dialog_help_context; }

    bool help_mode() const { return host_.help_mode(); }
    bool IsEnabled(int command_id) const { return host_.IsEnabled(command_id); }

  protected:
    // Grays the entries that are not available at start.
    ProgramBase(Port& port, const ProgramInfo& info, std::vector<MenuEntry> menu_entries);
    ~ProgramBase() override;

    // --- What each program supplies --------------------------------------------
    // Runs a command of the program's table; help mode and grayed entries are
    // dealt with before.
    virtual void RunCommand(int command_id) = 0;
    virtual DataSetFile& FileState() = 0;
    virtual const DataSetFile& FileState() const = 0;
    // Reads the data set of `path`, replacing what is held.
    virtual LoadReport ReadDataSet(const std::string& path) = 0;
    // Writes the program's files of the data set to its path; `hooks` holds
    // the last check for changes on disk, made before the first rename.
    virtual SaveOutcome WriteDataSet(const SaveHooks& hooks) = 0;
    // Save as: the same, the data having been read from or last written to
    // `previous_path`.
    virtual SaveOutcome WriteDataSetAs(const std::string& /*previous_path*/,
                                       const SaveHooks& hooks) {
        return WriteDataSet(hooks);
    }
    // The data set a name chosen in Save as stands for.
    virtual std::string DataSetPathFound(const std::string& path) const { return path; }
    // After a load and its error box, e.g. to forget choices of the old data.
    virtual void AfterLoad() {}
    // Where the Save as dialog starts: the set's file, or for an untitled
    // set the folder last used, without a name.
    virtual std::string FileDialogPath();
    // Where the Open dialog starts.
    virtual std::string OpenDialogPath() { return FileDialogPath(); }
    // The lock the program holds on the data set whose .zo1 is `path`.
    virtual std::string LockPath(const std::string& path) const = 0;
    // The files a save of the data set whose .zo1 is `path` replaces (for
    // the spare-parts program only the .sps, whatever extension the name
    // has), the one the "Saving file " question names first. Save as asks
    // before it overwrites any of them.
    virtual std::vector<std::string> FilesWritten(const std::string& path) const = 0;

    // --- Commands --------------------------------------------------------------
    void FileOpen();
    // Writes to the data set's file, or through Save as when it has none;
    // true when the data were written.
    bool Save();
    // The chosen name becomes the data set's only once it is accepted, so a
    // refused or cancelled choice leaves the path and the flags as they were.
    bool SaveAs();
    void FileExit();
    void PrinterSetup() { port_.PrinterSetup(); }
    void HelpContents() { port_.OpenHelp(info_.help_file, std::nullopt); }
    void HelpOnHelp() { port_.OpenHelp(info_.help_file, info_.help_on_help_context); }
    void About();
    // When the data changed, asks `question` (Yes, No, Cancel); Yes saves,
    // through Save as when the data set has no file name yet, otherwise after
    // the "Saving file " question; No goes on without saving. False when the
    // user cancelled the question or Save as, answered No to "Saving file ",
    // or the save failed: the caller then changes nothing, so no unsaved work
    // is dropped.
    bool OfferToSave(int question);
    // The same with the data-changed question both programs ask, before a
    // command replaces the data held.
    bool OfferToSave() { return OfferToSave(kDataChanged); }
    // The application error box of a load that found faults or of a failed
    // save, with a line for each file that failed.
    void ShowLoadError(const LoadReport& report) { port_.ShowMessage(LoadErrorMessage(report)); }
    void ShowSaveError(const SaveOutcome& outcome) { port_.ShowMessage(SaveErrorMessage(outcome)); }
    CommandHost& host() { return host_; }
    // The data set no longer belongs to a file (New, Clear data): its lock
    // goes and no file is remembered.
    void LeaveDataSetFile();

    Port& port_;

  private:
    void LoadDataSet(const std::string& path);
    // Puts the data set of `path` first in the list of recent data sets.
    void RememberRecent(const std::string& path);
    // Checks the files on disk, then writes.
    bool Write();
    // Writes the data set; `previous_path` is set for Save as of a set that
    // had a name.
    bool WriteFiles(const std::optional<std::string>& previous_path = std::nullopt);
    // Takes the program's lock of the data set of `path`. When a live
    // process holds it, asks whether to go on without; false: the user said
    // No, and the lock held before stays.
    bool LockDataSet(const std::string& path);
    void ReleaseLock() { lock_.Release(); }
    // What to do when a file the save would replace is no longer the one
    // read or last written.
    enum class DiskCheck { kReplace, kSaveAs, kCancel };
    DiskCheck CheckFilesOnDisk();
    DiskCheck AskAboutChange(const std::string& changed);

    ProgramInfo info_;
    std::vector<MenuEntry> menu_entries_;
    CommandHost host_;
    DamagedFiles damaged_;  // of the last load, until the first save after it
    bool title_opened_ = false;
    bool exiting_ = false;
    SetLock lock_;
    RememberedFiles remembered_;  // the program's files as last read or written
};

}  // namespace zore
