#include "common/exchange_commands.h"

#include "common/cp1252.h"
#include "common/file_commands.h"
#include "common/file_errors.h"
#include "common/files.h"
#include "common/output_file.h"

namespace zore {

bool ExportToChosenFile(Port& port, const Message& overwrite_question,
                        const std::string& data_set_path, const ByteWriter& write) {
    const std::optional<std::string> chosen = ChooseOutputFile(
        port, overwrite_question, kCsvPattern, std::string(kCsvPattern), data_set_path);
    if (!chosen) return false;
    SaveOutcome outcome;
    {
        WaitCursor wait(port);
        outcome = WriteOutputStream(*chosen, write);
    }
    if (outcome.ok()) return true;
    port.ShowMessage(SaveErrorMessage(outcome));
    return false;
}

std::optional<std::string> ReadChosenCsvFile(Port& port) {
    const std::optional<std::string> chosen =
        port.ChooseFileToOpen(kCsvPattern, std::string(kCsvPattern));
    if (!chosen) return std::nullopt;
    std::string bytes;
    std::error_code error;
    {
        WaitCursor wait(port);
        error = ReadWholeFile(*chosen, bytes);
    }
    if (!error) return bytes;
    port.ShowMessage(ReadErrorMessage(
        *chosen, StreamError{StreamStatus::kOpenFailed, error.value(), std::nullopt}));
    return std::nullopt;
}

bool ConfirmImport(Port& port, int dialog_resource, std::string_view caption,
                   const std::vector<std::string>& lines, bool can_take) {
    DialogForm form;
    FormValue& list = form[kImportFindingsControl];
    // The lines may name a character the dialogs' texts cannot hold.
    for (const std::string& line : lines) list.choices.push_back(Utf8ToCp1252Replacing(line));
    const DialogLayout layout{dialog_resource,      caption,           kImportFindingsControls,
                              /*has_delete=*/false, /*has_help=*/true, /*has_cancel=*/can_take};
    return port.RunDialog(layout, form) == kIdOk && can_take;
}

}  // namespace zore
