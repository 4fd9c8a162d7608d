// File, Export spare parts and Import spare parts: the spare-part list as
// CSV files.
#include <optional>
#include <string>

#include "common/exchange_commands.h"
#include "spare_parts/part_exchange.h"
#include "spare_parts/program.h"
#include "spare_parts/strings.h"

namespace zore::spare {

namespace {

constexpr int kImportDialogId = 730;
constexpr int kImportChoiceDialogId = 731;

}  // namespace

void SparePartsProgram::ExportSpares() {
    // Spreadsheet programs read the file as UTF-8 by its byte order mark.
    ExportToChosenFile(port_, MessageFromTable(kStrings, kFileExists),
                       [&](ByteSink& sink) { ExportSparesCsv(data_, /*bom=*/true, sink); });
}

void SparePartsProgram::ImportSpares() {
    const std::optional<std::string> csv = ReadChosenCsvFile(port_);
    if (!csv) return;
    ImportPlan plan;
    RunImport(port_, *csv,
              {.choice_dialog = kImportChoiceDialogId,
               .findings_dialog = kImportDialogId,
               .caption = "Import spare parts",
               .kind = ImportKind::kSpares,
               .plan =
                   [&](const ImportReading& reading) {
                       plan = PlanImport(data_, *csv, reading);
                       return plan.summary;
                   },
               .apply = [&] { ApplyImport(data_, plan); }});
}

}  // namespace zore::spare
