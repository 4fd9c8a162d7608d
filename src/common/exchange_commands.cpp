#include "common/exchange_commands.h"

#include <utility>

#include "common/cp1252.h"
#include "common/file_commands.h"
#include "common/file_errors.h"
#include "common/files.h"
#include "common/output_file.h"

namespace zore {

bool ExportToChosenFile(Port& port, const Message& overwrite_question, FileChoice choice,
                        const ByteWriter& write) {
    const std::optional<std::string> chosen =
        ChooseFileToReplace(port, overwrite_question, std::move(choice), FileExists);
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

const ExportKindText& ExportTextOf(ExportKind kind) {
    for (const ExportKindText& text : kExportKindTexts)
        if (text.kind == kind) return text;
    return kExportKindTexts[0];
}

namespace {

constexpr std::string_view kCsvPatterns[] = {kCsvPattern};

// Runs the export dialog; nothing when it is cancelled. The check box
// starts as the user left it last time, checked the first time.
std::optional<ExportDates> AskExportDates(Port& port, std::string_view caption) {
    DialogForm form;
    form[kIsoDatesControl].checked = {port.IsoDatesInExports().value_or(true)};
    const DialogLayout layout{kExportDialogId, caption, kExportControls};
    if (port.RunDialog(layout, form) != kIdOk) return std::nullopt;
    const std::vector<bool>& checked = form[kIsoDatesControl].checked;
    const bool iso = !checked.empty() && checked[0];
    if (port.IsoDatesInExports() != iso) port.SetIsoDatesInExports(iso);
    return iso ? ExportDates::kIso : ExportDates::kAsStored;
}

std::string ProposedExportName(const DataSetFile& file, std::string_view kind_name) {
    const std::string set = DataSetName(file);
    return (set.empty() ? "" : set + "-") + std::string(kind_name) + ".csv";
}

}  // namespace

bool ExportList(Port& port, const Message& overwrite_question, const DataSetFile& file,
                ExportKind kind, const DatedByteWriter& write) {
    const ExportKindText& text = ExportTextOf(kind);
    ExportDates dates = ExportDates::kAsStored;
    if (text.has_dates) {
        const std::optional<ExportDates> asked = AskExportDates(port, text.caption);
        if (!asked) return false;
        dates = *asked;
    }
    FileChoice choice = MakeFileChoice(text.caption, kCsvPatterns,
                                       StartPathFor(file, ProposedExportName(file, text.name)));
    return ExportToChosenFile(port, overwrite_question, std::move(choice),
                              [&](ByteSink& sink) { write(sink, dates); });
}

FileChoice ImportFileChoice(std::string_view caption, const DataSetFile& file) {
    return MakeFileChoice(caption, kCsvPatterns, StartPathFor(file, ""));
}

std::optional<std::string> ReadChosenCsvFile(Port& port, const FileChoice& choice) {
    const std::optional<std::string> chosen = port.ChooseFileToOpen(choice);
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
