// File commands: Clear data, Open, Save (with Save as), Printer setup and
// Exit. The program reads the .zo1 and .zo2 files of a data set and writes
// only the .sps file beside them.
#include "common/file_commands.h"
#include "common/file_naming.h"
#include "common/messages.h"
#include "spare_parts/program.h"
#include "spare_parts/strings.h"

namespace zore::spare {
namespace {

constexpr std::string_view kDataSetPattern = "*.zo1";
constexpr std::string_view kSparePartPattern = "*.sps";

void ShowFileError(Port& port) {
    port.ShowMessage(ApplicationErrorMessage(kErrorLoadingFile));
}

}  // namespace

// The menu stays as it is: Clear data alone makes no entry available.
void SparePartsProgram::ClearData() {
    data_.ClearData();
    if (ListingOpen()) port_.RepaintReportWindows();
}

void SparePartsProgram::FileOpen() {
    host_.EnableAfterNewOrOpen();
    std::optional<std::string> path = port_.ChooseFileToOpen(kDataSetPattern, data_.data_set_path);
    if (path) LoadDataSet(*path);
}

void SparePartsProgram::OpenFromCommandLine(const std::string& path) {
    host_.EnableAfterNewOrOpen();
    LoadDataSet(path);
}

void SparePartsProgram::LoadDataSet(const std::string& path) {
    LoadReport report;
    {
        WaitCursor wait(port_);
        report = data_.Load(path);
    }
    // One error box after the whole load; what was read stays loaded.
    if (!report.ok()) ShowFileError(port_);
    if (ListingOpen()) port_.RepaintReportWindows();
}

void SparePartsProgram::FileSave() {
    if (HasFileName())
        WriteSparePartFile();
    else
        SaveAs();
}

bool SparePartsProgram::SaveAs() {
    // The overwrite question concerns the .sps that will be written, whatever
    // extension the chosen name has; the name is taken only once accepted.
    std::optional<std::string> chosen = ChooseFileToReplace(
        port_, kStrings, kFileExists, kSparePartPattern, data_.data_set_path,
        [](const std::string& path) { return FileExists(DataSet::SparePartPath(path)); });
    if (!chosen) return false;
    data_.data_set_path = *chosen;
    data_.untitled_flag = false;
    return WriteSparePartFile();
}

bool SparePartsProgram::WriteSparePartFile() {
    SaveOutcome outcome;
    {
        WaitCursor wait(port_);
        outcome = data_.WriteSparePartFile();
    }
    // A failed write keeps changed_flag set, so the exit question still comes.
    if (!outcome.ok()) ShowFileError(port_);
    return outcome.ok();
}

bool SparePartsProgram::OfferToSaveChanges() {
    if (!data_.changed_flag) return true;
    SaveActions actions;
    actions.has_file_name = [this] { return HasFileName(); };
    actions.file_to_write = [this] { return DataSet::SparePartPath(data_.data_set_path); };
    actions.save_as = [this] { return SaveAs(); };
    actions.write = [this] { return WriteSparePartFile(); };
    actions.saving_icon = kSavingFileIcon;
    return OfferToSave(port_, kStrings, kDataChanged, actions);
}

void SparePartsProgram::FileExit() {
    if (!OfferToSaveChanges()) return;
    exiting_ = true;
    port_.CloseMainWindow();
}

bool SparePartsProgram::CloseRequested() {
    // File Exit has asked already when it closes the window.
    if (exiting_) return true;
    return OfferToSaveChanges();
}


}  // namespace zore::spare
