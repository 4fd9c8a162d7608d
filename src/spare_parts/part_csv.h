// The spare-part list as CSV: exported for purchasing and spreadsheets, and
// imported after the checks the New spare part dialog makes. The columns are
// the dump's keys, from the record table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/exchange/csv_export.h"
#include "common/exchange/csv_import.h"
#include "common/files/byte_sink.h"
#include "spare_parts/data_set.h"

namespace zore::spare {

// Writes the spare parts as CSV to `sink`: UTF-8, CR LF after every line,
// the header first; the UTF-8 byte order mark first when `bom`; the fields
// as `style` says.
void ExportSparesCsv(const DataSet& data, bool bom, ByteSink& sink, CsvStyle style = {});

struct ImportPlan {
    ImportSummary summary;
    std::vector<SparePartCard> cards;  // added in file order
    std::vector<FieldUpdate> updates;  // fields of existing cards, card by card
    bool ok() const { return summary.ok(); }
};

// Reads and checks the CSV bytes `csv` of spare parts against `data`;
// nothing is changed. In an update the spare part's inventory code names
// the card a record changes; a code no card has adds one.
ImportPlan PlanImport(const DataSet& data, std::string_view csv, const ImportReading& reading = {});
// The same, reading the input only as far as the import gets.
ImportPlan PlanImport(const DataSet& data, ImportInput& csv, const ImportReading& reading = {});

// Changes and adds the cards of a plan that is ok() to the set it was made
// for; the set is marked changed.
void ApplyImport(DataSet& data, const ImportPlan& plan);

}  // namespace zore::spare
