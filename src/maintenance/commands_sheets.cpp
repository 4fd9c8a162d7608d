// Job sheets from the To do menu: the jobs due of an area or of all areas,
// one sheet per item, numbered in the set's sheet register and sent to the
// printer or saved as a PDF file.
#include <algorithm>
#include <filesystem>

#include "common/files/kept_file.h"
#include "common/files/output_file.h"
#include "common/program/file_commands.h"
#include "common/program/file_errors.h"
#include "common/program/shared_strings.h"
#include "maintenance/history.h"
#include "maintenance/program.h"
#include "maintenance/sheet_register.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

// Caption of the file dialog offered when the sheets go to a PDF file.
constexpr std::string_view kSheetsCaption = "Save job sheets as";
constexpr std::string_view kSheetPatterns[] = {"*.pdf"};

}  // namespace

// Box entry 0 is all areas, and entry k is areas[k-1]. If current_area_ is areas[2], entry 3 is
// selected first; an area not in the list selects all areas.
std::optional<MaintenanceProgram::SheetChoice> MaintenanceProgram::ChooseSheets() {
    const std::vector<std::string> areas = AllAreas(data_);
    DialogForm form;
    FormValue& box = form[kSheetAreaControl];
    box.choices.emplace_back(kAllAreasName);
    box.choices.insert(box.choices.end(), areas.begin(), areas.end());
    const auto current = std::find(areas.begin(), areas.end(), current_area_);
    box.selected = current == areas.end() ? 0 : static_cast<int>(current - areas.begin()) + 1;
    form[kSheetDaysControl].text = std::to_string(DaysAhead());
    FormValue& output = form[kSheetOutputControl];
    for (std::string_view choice : kSheetOutputs) output.choices.emplace_back(choice);
    output.selected = 0;
    // Shown again, choices kept, after days ahead that do not read.
    for (;;) {
        // Any answer but OK cancels the whole command.
        if (port_.RunDialog(kJobSheetsDialog, form) != kIdOk) return std::nullopt;
        const std::optional<int> days = ReadDaysAhead(form.Text(kSheetDaysControl));
        if (!days) {
            ShowFixed(port_, kInvalidDaysAhead);
            continue;
        }
        SheetChoice choice;
        choice.days_ahead = *days;
        const int area = form[kSheetAreaControl].selected;
        // Entry 0, or an index out of range, leaves choice.area empty, which JobSheets reads as
        // all areas.
        if (area > 0 && area <= std::ssize(areas))
            choice.area = areas[static_cast<std::size_t>(area - 1)];
        // Only output entry 1 picks a PDF file; any other keeps the output SheetChoice starts
        // with.
        if (form[kSheetOutputControl].selected == 1) choice.output = SheetOutput::kPdfFile;
        return choice;
    }
}

// Each plan gets a number from the sheet register beside the data set. On failure a stop message
// tells apart a full register from a file problem, and nullopt means no sheets are made.
std::optional<std::vector<std::string>> MaintenanceProgram::NumberSheets(
    const std::vector<SheetPlan>& plans) {
    // The stamp is taken once so that every sheet of this run is registered with the same time and
    // user.
    const HistoryStamp stamp = StampNow("zore");
    const std::string register_path = SheetRegisterPath(data_.data_set_path());
    std::vector<std::string> numbers;
    const RegisterOutcome outcome = RegisterSheets(
        register_path, plans.size(),
        [&](std::size_t k) { return SheetToRegister(data_, plans[k], stamp.time, stamp.user); },
        numbers);
    if (outcome.ok()) return numbers;
    Message box;
    box.caption = "Job sheets";
    box.icon = MessageIcon::kStop;
    box.text = outcome.full
                   ? register_path + ": the sheet register has no numbers left."
                   : DescribeFileProblem(register_path, KeptFileStreamError(outcome.error)) +
                         "\nNo sheets were made.";
    port_.ShowMessage(box);
    return std::nullopt;
}

// An empty path means print; otherwise the PDF goes through WriteOutputStream, and a failed write
// is shown.
void MaintenanceProgram::PrintOrSaveSheets(const JobSheetsDocument& document,
                                           const std::string& pdf_path) {
    if (pdf_path.empty()) {
        port_.PrintDocument(document);
        return;
    }
    const SaveOutcome outcome = WriteOutputStream(
        pdf_path, [&](ByteSink& sink) { port_.WriteDocumentPdf(document, sink); });
    if (!outcome.ok()) ShowSaveError(outcome);
}

void MaintenanceProgram::JobSheets() {
    if (data_.card_set_count() == 0) {
        ShowString(port_, kStrings, kNoDataForListing);
        return;
    }
    // The numbers are kept beside the set: it needs a name first.
    if (!data_.HasFileName()) {
        Message box;
        box.caption = "Job sheets";
        box.icon = MessageIcon::kExclamation;
        box.text = "Save the data set first: the sheet numbers are kept beside it.";
        port_.ShowMessage(box);
        return;
    }
    const std::optional<SheetChoice> choice = ChooseSheets();
    if (!choice) return;
    // Today is read once so that the plans, the PDF name and the document all agree on the day.
    const DayNumber today = Today();
    std::vector<SheetPlan> plans;
    {
        WaitCursor wait(port_);
        plans = PlanSheets(
            listings_,
            choice->area.empty() ? std::nullopt : std::optional<std::string_view>(choice->area),
            today, choice->days_ahead);
    }
    if (plans.empty()) {
        ShowFixed(port_, kNothingDue);
        return;
    }
    std::string pdf_path;
    if (choice->output == SheetOutput::kPdfFile) {
        // For a set named plant, the name is plant-sheets- followed by today's ISO date and .pdf.
        const std::string name =
            DataSetName(data_) + "-sheets-" + FormatIsoDate(FromDayNumber(today)) + ".pdf";
        const std::optional<std::string> chosen = ChooseOutputFile(
            port_, MessageFromTable(kSharedStrings, kFileExists),
            MakeFileChoice(kSheetsCaption, kSheetPatterns, StartPathFor(data_, name)),
            data_.data_set_path());
        if (!chosen) return;
        pdf_path = *chosen;
    }
    // Numbering comes after every dialog that can be cancelled, so a cancelled command takes no
    // numbers from the register.
    std::optional<std::vector<std::string>> numbers = NumberSheets(plans);
    if (!numbers) return;
    // no_parts is declared before the document so it outlives it; it stands in when there is no
    // sheet_parts_ factory or the factory returns null.
    NoSheetParts no_parts;
    const std::unique_ptr<SheetPartsSource> parts =
        sheet_parts_ ? sheet_parts_(data_.data_set_path()) : nullptr;
    // The wait cursor lasts until the function returns, covering both building and printing or
    // saving.
    WaitCursor wait(port_);
    const JobSheetsDocument document(
        data_, std::move(plans), std::move(*numbers),
        parts ? *parts : static_cast<const SheetPartsSource&>(no_parts), today);
    PrintOrSaveSheets(document, pdf_path);
}

}  // namespace zore::maint
