// File, Export spare parts and Import spare parts: the spare-part list as
// CSV files.
#include <memory>
#include <optional>
#include <string>

#include "common/program/csv_commands.h"
#include "spare_parts/part_csv.h"
#include "spare_parts/program.h"
#include "spare_parts/strings.h"

namespace zore::spare {

namespace {

constexpr int kImportDialogId = 730;
constexpr int kImportChoiceDialogId = 731;
constexpr std::string_view kImportCaption = "Import spare parts";

}  // namespace

void SparePartsProgram::ExportSpares() {
    // Spreadsheet programs read the file as UTF-8 by its byte order mark.
    ExportList(port_, MessageFromTable(kStrings, kFileExists), data_, ExportKind::kSpares,
               [&](ByteSink& sink, ExportDates) { ExportSparesCsv(data_, /*bom=*/true, sink); });
}

void SparePartsProgram::ImportSpares() {
    const std::unique_ptr<ImportInput> csv =
        OpenChosenCsvFile(port_, ImportFileChoice(kImportCaption, data_));
    if (!csv) return;
    ImportPlan plan;
    RunImport(port_, *csv,
              {.choice_dialog = kImportChoiceDialogId,
               .findings_dialog = kImportDialogId,
               .caption = kImportCaption,
               .kind = ImportKind::kSpares,
               .plan =
                   [&](const ImportReading& reading) {
                       plan = PlanImport(data_, *csv, reading);
                       return plan.summary;
                   },
               .apply = [&] { ApplyImport(data_, plan); }});
}

}  // namespace zore::spare
