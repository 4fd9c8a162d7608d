// The File menu: new, open, save, save as, exit, the date format and the
// printer setup.
#include <algorithm>

#include "common/file_commands.h"
#include "common/file_naming.h"
#include "maintenance/dialogs.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

constexpr std::string_view kDataSetPattern = "*.zo1";

void ShowFileError(Port& port) {
    port.ShowMessage(ApplicationErrorMessage(kErrorLoadingFile));
}

// Save as replaces the whole set, so any of its four files counts.
bool ReplacesExistingFile(const std::string& path) {
    auto names = DataSetFileNames(path);
    return std::any_of(names.begin(), names.end(), [](const auto& n) { return FileExists(n); });
}

}  // namespace

void MaintenanceProgram::FileNew() {
    host_.EnableAfterNewOrOpen();
    data_.StartNew();
    ForgetSelectedSet();
}

void MaintenanceProgram::FileOpen() {
    host_.EnableAfterNewOrOpen();
    std::optional<std::string> path = port_.ChooseFileToOpen(kDataSetPattern, data_.data_set_path);
    if (path) LoadDataSet(*path);
}

void MaintenanceProgram::OpenFromCommandLine(const std::string& path) {
    host_.EnableAfterNewOrOpen();
    LoadDataSet(path);
}

void MaintenanceProgram::LoadDataSet(const std::string& path) {
    LoadReport report;
    {
        WaitCursor wait(port_);
        report = data_.Load(path);
    }
    ForgetSelectedSet();
    if (!report.ok()) ShowFileError(port_);
}

// The card commands must not store into a set of the data set replaced.
void MaintenanceProgram::ForgetSelectedSet() {
    data_.entries.ClearHeaders();
    data_.current_row = -1;
    last_item_choice_ = -1;
}


MaintenanceProgram::SaveResult MaintenanceProgram::Save() {
    if (!HasFileName()) return SaveAs();
    return WriteDataSet() ? SaveResult::kSaved : SaveResult::kFailed;
}

// The chosen name becomes the data set's only once it is accepted, so a
// refused or cancelled choice leaves the path and the flags as they were.
MaintenanceProgram::SaveResult MaintenanceProgram::SaveAs() {
    std::optional<std::string> path = ChooseFileToReplace(
        port_, kStrings, kFileExists, kDataSetPattern, data_.data_set_path, ReplacesExistingFile);
    if (!path) return SaveResult::kCancelled;
    data_.data_set_path = *path;
    data_.untitled_flag = false;
    return WriteDataSet() ? SaveResult::kSaved : SaveResult::kFailed;
}

bool MaintenanceProgram::WriteDataSet() {
    SaveOutcome outcome;
    {
        WaitCursor wait(port_);
        outcome = data_.Write();
    }
    if (!outcome.ok()) ShowFileError(port_);
    return outcome.ok();
}

bool MaintenanceProgram::OfferToSaveChanges(int question) {
    if (!data_.changed_flag) return true;
    SaveActions actions;
    actions.has_file_name = [this] { return HasFileName(); };
    actions.file_to_write = [this] { return data_.data_set_path; };
    actions.save_as = [this] { return SaveAs() == SaveResult::kSaved; };
    actions.write = [this] { return WriteDataSet(); };
    return OfferToSave(port_, kStrings, question, actions);
}

void MaintenanceProgram::FileExit() {
    if (!OfferToSaveChanges(kDataChanged)) return;
    exiting_ = true;
    port_.CloseMainWindow();
}

bool MaintenanceProgram::CloseRequested() {
    // File Exit has asked its questions already.
    if (exiting_) return true;
    return OfferToSaveChanges(kDataChanged);
}

void MaintenanceProgram::Preferences() {
    DialogForm form;
    FormValue& formats = form[kDateFormatControl];
    for (std::string_view f : kDateFormats) formats.choices.emplace_back(f);
    auto current = std::find(std::begin(kDateFormats), std::end(kDateFormats), data_.date_mask());
    if (current != std::end(kDateFormats))
        formats.selected = static_cast<int>(current - std::begin(kDateFormats));
    if (port_.RunDialog(kDateFormatDialog, form) != kIdOk) return;
    const FormValue* picked = form.Find(kDateFormatControl);
    if (!picked || picked->selected < 0 || picked->selected >= std::ssize(kDateFormats)) return;
    data_.ChangeDateFormat(kDateFormats[static_cast<std::size_t>(picked->selected)]);
}


}  // namespace zore::maint
