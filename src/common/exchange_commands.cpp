/*
 * Runs the File menu's CSV commands. Export asks for a file and writes it, import asks for a file
 * and reads it whole, and RunImport takes the user through the import's steps. RunImport first
 * asks for a mode, then has `steps.plan` check the file, then asks about new areas and shows the
 * findings. Only after OK does it call `steps.apply`, and then it says what was done. Slow work
 * runs inside blocks that hold a WaitCursor, so the cursor is restored before any message box
 * appears. Texts for dialog controls are converted from UTF-8 to CP1252, and characters CP1252
 * lacks are replaced.
 */
#include "common/exchange_commands.h"

#include "common/cp1252.h"
#include "common/file_commands.h"
#include "common/file_errors.h"
#include "common/files.h"
#include "common/output_file.h"

namespace zore {

bool ExportToChosenFile(Port& port, const Message& overwrite_question, const ByteWriter& write) {
    // FileExists is passed so that ChooseFileToReplace can ask the overwrite question before an
    // existing file is chosen.
    const std::optional<std::string> chosen = ChooseFileToReplace(
        port, overwrite_question, kCsvPattern, std::string(kCsvPattern), FileExists);
    if (!chosen) return false;
    SaveOutcome outcome;
    {
        // The block ends the wait cursor before the error box is shown.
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
    // Every read error is reported as an open failure that carries the system error's value.
    port.ShowMessage(ReadErrorMessage(
        *chosen, StreamError{StreamStatus::kOpenFailed, error.value(), std::nullopt}));
    return std::nullopt;
}

namespace {

// A text the dialogs show: the lines (UTF-8) one under the other; a
// character the dialogs' texts cannot hold is replaced.
std::string ShownLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r\n") + Utf8ToCp1252Replacing(line);
    return text;
}

std::optional<ImportMode> AskImportMode(Port& port, const ImportSteps& steps, char separator) {
    DialogForm form;
    form[kImportSeparatorControl].text = Utf8ToCp1252Replacing(
        "Fields separated by: " + std::string(SeparatorName(separator)) +
        " (found in the first line)");
    FormValue& mode = form[kImportModeControl];
    // The entries follow ImportMode's order, and entry 0, add only, is preselected.
    for (const std::string_view choice : kImportModeChoices) mode.choices.emplace_back(choice);
    mode.selected = 0;
    const DialogLayout layout{steps.choice_dialog, steps.caption, kImportChoiceControls};
    if (port.RunDialog(layout, form) != kIdOk) return std::nullopt;
    // Any selection other than 1 means kAddOnly.
    return form[kImportModeControl].selected == 1 ? ImportMode::kAddAndUpdate
                                                   : ImportMode::kAddOnly;
}

// The areas the file names and the area list lacks are added only when the
// user says so.
bool AgreeToNewAreas(Port& port, const ImportSteps& steps, const ImportSummary& summary) {
    // A failed summary, or one with no new areas, skips the question and returns true, so that
    // ConfirmImport can show the findings.
    if (!summary.ok() || summary.areas_added.empty()) return true;
    std::vector<std::string> names;
    // The area names are converted from CP1252 to UTF-8 to match the question's UTF-8 text.
    for (const std::string& area : summary.areas_added) names.push_back(Cp1252ToUtf8(area));
    Message question;
    question.text = "The file names areas that are not in the area list:\n" +
                    ListedTexts(names) + "\n\nAdd them to the area list and import the file?";
    question.caption = std::string(steps.caption);
    question.icon = MessageIcon::kQuestion;
    question.buttons = MessageButtons::kYesNo;
    return port.ShowMessage(question) == kIdYes;
}

bool ConfirmImport(Port& port, const ImportSteps& steps, const ImportSummary& summary) {
    DialogForm form;
    form[kImportFindingsControl].text =
        ShownLines(SummaryLines(summary, steps.kind, ImportTense::kWillBe));
    form[kImportWarningsControl].text = ShownLines(summary.warnings);
    const DialogLayout layout{steps.findings_dialog,  steps.caption,     kImportFindingsControls,
                              /*has_delete=*/false, /*has_help=*/true, /*has_cancel=*/summary.ok()};
    // OK on a failed summary still returns false, so RunImport applies nothing.
    return port.RunDialog(layout, form) == kIdOk && summary.ok();
}

void ShowImportDone(Port& port, const ImportSteps& steps, const ImportSummary& summary) {
    std::string text;
    for (const std::string& line : SummaryLines(summary, steps.kind, ImportTense::kDone))
        text += (text.empty() ? "" : "\n") + line;
    port.ShowMessage({.text = text,
                      .caption = std::string(steps.caption),
                      .icon = MessageIcon::kInformation,
                      .buttons = MessageButtons::kOk});
}

}  // namespace

void RunImport(Port& port, std::string_view csv, const ImportSteps& steps) {
    const std::optional<ImportMode> mode = AskImportMode(port, steps, FoundSeparator(csv));
    if (!mode) return;
    ImportSummary summary;
    {
        WaitCursor wait(port);
        // The plan is kept by `steps` for the later call to apply. Nothing is changed until apply
        // runs.
        summary = steps.plan({.mode = *mode});
    }
    if (!AgreeToNewAreas(port, steps, summary)) return;
    if (!ConfirmImport(port, steps, summary)) return;
    {
        WaitCursor wait(port);
        // Apply runs only after the user agreed to any new areas and pressed OK on the findings.
        steps.apply();
    }
    ShowImportDone(port, steps, summary);
}

}  // namespace zore
