// File, Export and Import: the card lists as CSV files.
#include <optional>
#include <string>

#include "common/exchange_commands.h"
#include "maintenance/card_exchange.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

constexpr int kImportDialogId = 720;

std::string_view ImportCaption(ImportKind kind) {
    return kind == ImportKind::kInventory ? "Import inventory" : "Import maintenance";
}

}  // namespace

void MaintenanceProgram::ExportCards(ExportKind kind) {
    // Spreadsheet programs read the file as UTF-8 by its byte order mark.
    ExportToChosenFile(port_, StringMessage(kFileExists), data_.data_set_path(),
                       [&](ByteSink& sink) { ExportCsv(data_, kind, /*bom=*/true, sink); });
}

void MaintenanceProgram::ImportCards(ImportKind kind) {
    const std::optional<std::string> csv = ReadChosenCsvFile(port_);
    if (!csv) return;
    // Areas the file names are added with its cards: the user sees them
    // listed before taking the cards.
    ImportPlan plan;
    {
        WaitCursor wait(port_);
        plan = PlanImport(data_, kind, *csv, ImportOptions{.add_areas = true});
    }
    if (!ConfirmImport(port_, kImportDialogId, ImportCaption(kind),
                       SummaryLines(plan.summary, kind), plan.ok()))
        return;
    WaitCursor wait(port_);
    ApplyImport(data_, plan);
}

}  // namespace zore::maint
