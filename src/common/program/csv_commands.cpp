/*
 * Carries the export and import commands through their dialogs. Export asks for the date style
 * when the kind has dates, proposes a file name, lets the user choose the file and writes it under
 * a wait cursor. Import opens the chosen CSV file. RunImport then asks for the mode, plans the
 * import, asks about new areas and shows the findings; only then does it apply the plan and
 * report. A step that is cancelled or fails ends the command, and the later steps do not run.
 */
#include "common/program/csv_commands.h"

#include <utility>

#include "common/files/files.h"
#include "common/files/output_file.h"
#include "common/program/file_commands.h"
#include "common/program/file_errors.h"
#include "common/text/cp1252.h"

namespace zore {

bool ExportToChosenFile(Port& port, const Message& overwrite_question, FileChoice choice,
                        const std::string& data_set_path, const ByteWriter& write) {
    const std::optional<std::string> chosen =
        ChooseOutputFile(port, overwrite_question, std::move(choice), data_set_path);
    // A cancelled choice returns false without writing anything or showing a message.
    if (!chosen) return false;
    SaveOutcome outcome;
    {
        // The inner block ends `wait` before any error message is shown.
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
    // A kind missing from kExportKindTexts falls back to the first entry of that table.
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
    // An empty checked list counts as unchecked.
    const bool iso = !checked.empty() && checked[0];
    // The choice is stored only when it differs from the stored one, and also when none was stored
    // yet, because an empty optional compares unequal to any bool.
    if (port.IsoDatesInExports() != iso) port.SetIsoDatesInExports(iso);
    return iso ? ExportDates::kIso : ExportDates::kAsStored;
}

std::string ProposedExportName(const DataSetFile& file, std::string_view kind_name) {
    const std::string set = DataSetName(file);
    // Example: set name "shop" and kind name "cards" give "shop-cards.csv"; with an empty set name
    // the result is just "cards.csv".
    return (set.empty() ? "" : set + "-") + std::string(kind_name) + ".csv";
}

}  // namespace

bool ExportList(Port& port, const Message& overwrite_question, const DataSetFile& file,
                ExportKind kind, const DatedByteWriter& write) {
    const ExportKindText& text = ExportTextOf(kind);
    ExportDates dates = ExportDates::kAsStored;
    // A kind without dates skips the dialog and writes its dates as stored.
    if (text.has_dates) {
        const std::optional<ExportDates> asked = AskExportDates(port, text.caption);
        if (!asked) return false;
        dates = *asked;
    }
    FileChoice choice = MakeFileChoice(text.caption, kCsvPatterns,
                                       StartPathFor(file, ProposedExportName(file, text.name)));
    // The writer captures `dates` by reference, which holds because it runs inside
    // ExportToChosenFile, before this function returns.
    return ExportToChosenFile(port, overwrite_question, std::move(choice), file.data_set_path(),
                              [&](ByteSink& sink) { write(sink, dates); });
}

FileChoice ImportFileChoice(std::string_view caption, const DataSetFile& file) {
    return MakeFileChoice(caption, kCsvPatterns, StartPathFor(file, ""));
}

std::unique_ptr<ImportInput> OpenChosenCsvFile(Port& port, const FileChoice& choice) {
    const std::optional<std::string> chosen = port.ChooseFileToOpen(choice);
    if (!chosen) return nullptr;
    std::unique_ptr<ImportInput> input;
    const std::error_code error = ImportInput::Open(*chosen, input);
    // An error code of zero means the file opened and `input` holds it.
    if (!error) return input;
    // On failure, the error's value goes into the message as a kOpenFailed stream error.
    port.ShowMessage(ReadErrorMessage(
        *chosen, StreamError{StreamStatus::kOpenFailed, error.value(), std::nullopt}));
    return nullptr;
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

std::optional<ImportReading> AskImportMode(Port& port, const ImportSteps& steps, char separator) {
    DialogForm form;
    // Strict reading starts checked, and the mode list starts at its first choice.
    form[kImportStrictControl].checked = {true};
    form[kImportSeparatorControl].text =
        Utf8ToCp1252Replacing("Fields separated by: " + std::string(SeparatorName(separator)) +
                              " (found in the first line)");
    FormValue& mode = form[kImportModeControl];
    for (const std::string_view choice : kImportModeChoices) mode.choices.emplace_back(choice);
    mode.selected = 0;
    const DialogLayout layout{steps.choice_dialog, steps.caption, kImportChoiceControls};
    if (port.RunDialog(layout, form) != kIdOk) return std::nullopt;
    const std::vector<bool>& strict = form[kImportStrictControl].checked;
    // Only choice index 1 means add and update; any other selection, including index 0, means add
    // only.
    return ImportReading{.mode = form[kImportModeControl].selected == 1 ? ImportMode::kAddAndUpdate
                                                                        : ImportMode::kAddOnly,
                         .strict = !strict.empty() && strict[0]};
}

std::vector<std::string> Joined(std::vector<std::string> lines,
                                const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The areas the file names and the area list lacks are added only when the
// user says so.
bool AgreeToNewAreas(Port& port, const ImportSteps& steps, const ImportSummary& summary) {
    // A failed plan, or one with no new areas, needs no question, so the import goes on to the
    // findings.
    if (!summary.ok() || summary.areas_added.empty()) return true;
    std::vector<std::string> names;
    // Area names are Windows-1252 and are converted to UTF-8 for the message.
    for (const std::string& area : summary.areas_added) names.push_back(Cp1252ToUtf8(area));
    Message question;
    question.text = "The file names areas that are not in the area list:\n" + ListedTexts(names) +
                    "\n\nAdd them to the area list and import the file?";
    question.caption = std::string(steps.caption);
    question.icon = MessageIcon::kQuestion;
    question.buttons = MessageButtons::kYesNo;
    // Any result other than Yes stops the import.
    return port.ShowMessage(question) == kIdYes;
}

bool ConfirmImport(Port& port, const ImportSteps& steps, const ImportSummary& summary) {
    DialogForm form;
    // The changes of a file refused would only hide its errors.
    form[kImportFindingsControl].text =
        ShownLines(Joined(SummaryLines(summary, steps.kind, ImportTense::kWillBe),
                          summary.ok() ? ChangeLines(summary) : std::vector<std::string>()));
    // Warnings are shown whether or not the plan succeeded.
    form[kImportWarningsControl].text =
        ShownLines(Joined(summary.warnings, CalledOutLines(summary)));
    const DialogLayout layout{
        steps.findings_dialog, steps.caption,     kImportFindingsControls,
        /*has_delete=*/false,  /*has_help=*/true, /*has_cancel=*/summary.ok()};
    // A failed plan shows its findings without a Cancel button, and even OK then returns false, so
    // the plan is never applied.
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

void RunImport(Port& port, const ImportInput& csv, const ImportSteps& steps) {
    const std::optional<ImportReading> reading =
        AskImportMode(port, steps, FoundSeparator(csv.bytes()));
    if (!reading) return;
    ImportSummary summary;
    {
        WaitCursor wait(port);
        summary = steps.plan(*reading);
    }
    // steps.apply runs only after the user has accepted any new areas and confirmed the findings;
    // a refusal at either step returns before apply is called.
    if (!AgreeToNewAreas(port, steps, summary)) return;
    if (!ConfirmImport(port, steps, summary)) return;
    {
        WaitCursor wait(port);
        steps.apply();
    }
    // The report reuses the summary from steps.plan, now in the past tense.
    ShowImportDone(port, steps, summary);
}

}  // namespace zore
