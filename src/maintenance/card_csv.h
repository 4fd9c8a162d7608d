// The maintenance data set's card lists as CSV: exported (inventory,
// maintenance rows, repair rows) for spreadsheets and other systems, and
// imported (inventory cards, maintenance rows) after the checks the New
// dialogs make. The columns are the dump's keys, from the record tables.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/exchange/csv_export.h"
#include "common/exchange/csv_import.h"
#include "common/files/byte_sink.h"
#include "maintenance/data_set.h"

namespace zore::maint {

// Writes the CSV of `kind` (not kSpares) to `sink`: UTF-8, CR LF after every
// line, the header first; the UTF-8 byte order mark first when `bom`; the
// dates of the rows as `dates` says, the fields as `style` says.
void ExportCsv(const DataSet& data, ExportKind kind, bool bom, ByteSink& sink,
               ExportDates dates = ExportDates::kAsStored, CsvStyle style = {});

struct ImportOptions {
    bool add_areas = false;  // areas the records name and the list lacks are added
    ImportReading reading{};
};

// A checked import, ready to be applied: what it found, and the changes.
struct ImportPlan {
    ImportSummary summary;
    std::vector<std::string> areas_to_add;  // Windows-1252
    std::vector<InventoryCard> card_sets;   // added with empty maintenance and repair cards
    std::vector<FieldUpdate> card_updates;  // fields of inventory cards, card by card
    struct RowChange {
        std::size_t card_set = 0;  // position in the card lists
        std::size_t row = 0;       // 0..4
        MaintenanceAction action;
    };
    std::vector<RowChange> rows;
    bool ok() const { return summary.ok(); }
};

// Reads and checks the CSV bytes `csv` of `kind` (kInventory or kMaintenance)
// against `data`; nothing is changed. In an update an inventory record
// changes the card set of its inventory code (a code no card has adds one),
// a maintenance record the row its code and row name.
ImportPlan PlanImport(const DataSet& data, ImportKind kind, std::string_view csv,
                      const ImportOptions& options);
// The same, reading the input only as far as the import gets.
ImportPlan PlanImport(const DataSet& data, ImportKind kind, ImportInput& csv,
                      const ImportOptions& options);

// Applies a plan that is ok() to the set it was made for (unchanged since):
// adds the areas, changes and adds the card sets (a changed area or item
// goes to the set's maintenance and repair cards), fills or changes the
// rows. The set is
// marked changed; the next save records the history's `added` lines.
void ApplyImport(DataSet& data, const ImportPlan& plan);

}  // namespace zore::maint
