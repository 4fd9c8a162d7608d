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

}  // namespace

void SparePartsProgram::ExportSpares() {
    // Spreadsheet programs read the file as UTF-8 by its byte order mark.
    ExportToChosenFile(port_, MessageFromTable(kStrings, kFileExists), data_.data_set_path(),
                       [&](ByteSink& sink) { ExportSparesCsv(data_, /*bom=*/true, sink); });
}

void SparePartsProgram::ImportSpares() {
    const std::optional<std::string> csv = ReadChosenCsvFile(port_);
    if (!csv) return;
    ImportPlan plan;
    {
        WaitCursor wait(port_);
        plan = PlanImport(data_, *csv);
    }
    if (!ConfirmImport(port_, kImportDialogId, "Import spare parts",
                       SummaryLines(plan.summary, ImportKind::kSpares), plan.ok()))
        return;
    WaitCursor wait(port_);
    ApplyImport(data_, plan);
}

}  // namespace zore::spare
