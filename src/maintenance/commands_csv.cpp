// File, Export and Import: the card lists as CSV files.
#include <memory>
#include <optional>
#include <string>

#include "common/program/csv_commands.h"
#include "common/program/file_commands.h"
#include "maintenance/calendar.h"
#include "maintenance/card_csv.h"
#include "maintenance/forecast.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

constexpr int kImportDialogId = 720;
constexpr int kImportChoiceDialogId = 721;

std::string_view ImportCaption(ImportKind kind) {
    return kind == ImportKind::kInventory ? "Import inventory" : "Import maintenance";
}

}  // namespace

void MaintenanceProgram::ExportCards(ExportKind kind) {
    // Spreadsheet programs read the file as UTF-8 by its byte order mark.
    ExportList(port_, StringMessage(kFileExists), data_, kind,
               [&](ByteSink& sink, ExportDates dates) {
                   ExportCsv(data_, kind, /*bom=*/true, sink, dates);
               });
}

void MaintenanceProgram::ExportCalendar() {
    // Every area's jobs of the coming weeks, as `zore-cli export calendar
    // --all-areas` writes them, proposed as "<set>-calendar.ics".
    constexpr std::string_view kPatterns[] = {kCalendarPattern};
    const std::string set = DataSetName(data_);
    FileChoice choice =
        MakeFileChoice("Export calendar", kPatterns,
                       StartPathFor(data_, (set.empty() ? "" : set + "-") + "calendar.ics"));
    ExportToChosenFile(port_, StringMessage(kFileExists), std::move(choice), data_.data_set_path(),
                       [&](ByteSink& sink) {
                           const ListingModel model(data_);
                           const Forecast forecast = MakeForecast(
                               model, std::nullopt, PeriodOf(Today(), kDefaultForecastWeeks));
                           WriteCalendar(data_, forecast, "all areas", ExportTimeNow(), sink);
                       });
}

void MaintenanceProgram::ImportCards(ImportKind kind) {
    const std::unique_ptr<ImportInput> csv =
        OpenChosenCsvFile(port_, ImportFileChoice(ImportCaption(kind), data_));
    if (!csv) return;
    // Areas the file names are added with its cards when the user agrees.
    ImportPlan plan;
    RunImport(port_, *csv,
              {.choice_dialog = kImportChoiceDialogId,
               .findings_dialog = kImportDialogId,
               .caption = ImportCaption(kind),
               .kind = kind,
               .plan =
                   [&](const ImportReading& reading) {
                       plan = PlanImport(data_, kind, *csv,
                                         ImportOptions{.add_areas = true, .reading = reading});
                       return plan.summary;
                   },
               .apply = [&] { ApplyImport(data_, plan); }});
}

}  // namespace zore::maint
