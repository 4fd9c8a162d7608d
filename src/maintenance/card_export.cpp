// The maintenance card lists as CSV: one line per inventory card, or one per
// filled maintenance or repair row named by its card set's inventory card.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/csv.h"
#include "common/csv_export.h"
#include "maintenance/card_exchange.h"

namespace zore::maint {

namespace {

// The column of the row number, after the columns naming the card set.
constexpr std::string_view kRowColumn = "row";
constexpr std::string_view kRowNumbers[kCardRows] = {"1", "2", "3", "4", "5"};
// The inventory card's fields that name the card set on each row line.
constexpr std::size_t kNamingColumns[] = {kInvArea, kInvItem, kInvCode};

void WriteInventory(const DataSet& data, CsvExport& csv) {
    csv.Names(kInventoryFields);
    csv.EndLine();
    for (const InventoryCard& card : data.inventory()) {
        csv.Fields(card, kInventoryFields);
        csv.EndLine();
    }
}

template <class Row, std::size_t N>
bool RowEmpty(const Row& row, const TextField<Row> (&fields)[N]) {
    return std::all_of(std::begin(fields), std::end(fields),
                       [&row](const TextField<Row>& f) { return (row.*f.member).empty(); });
}

template <class Card, class Row, std::size_t N>
void WriteRows(const DataSet& data, const StreamList<Card>& cards,
               const TextField<Row> (&fields)[N], CsvExport& csv) {
    for (const std::size_t column : kNamingColumns) csv.Field(kInventoryFields[column].name);
    csv.Field(kRowColumn);
    csv.Names(fields);
    csv.EndLine();
    // A loaded set's lists have equal length; one that does not ends with
    // the shorter list.
    const std::size_t card_sets = std::min(cards.size(), data.inventory().size());
    std::string naming;  // the card set's naming columns, written once for its rows
    for (std::size_t i = 0; i < card_sets; ++i) {
        naming.clear();
        for (const std::size_t column : kNamingColumns) {
            if (column != kNamingColumns[0]) naming += ',';
            AppendCp1252CsvField(naming, MirroredField(data.inventory()[i], column));
        }
        for (std::size_t k = 0; k < kCardRows; ++k) {
            const Row& row = cards[i].rows[k];
            if (RowEmpty(row, fields)) continue;
            csv.WrittenFields(naming);
            csv.Field(kRowNumbers[k]);
            csv.Fields(row, fields);
            csv.EndLine();
        }
    }
}

void WriteMaintenance(const DataSet& data, CsvExport& csv) {
    WriteRows(data, data.maintenance(), kMaintenanceActionFields, csv);
}

void WriteRepairs(const DataSet& data, CsvExport& csv) {
    WriteRows(data, data.repairs(), kRepairRowFields, csv);
}

struct KindWriter {
    ExportKind kind;
    void (*write)(const DataSet&, CsvExport&);
};
constexpr KindWriter kWriters[] = {
    {ExportKind::kInventory, WriteInventory},
    {ExportKind::kMaintenance, WriteMaintenance},
    {ExportKind::kRepairs, WriteRepairs},
};

}  // namespace

void ExportCsv(const DataSet& data, ExportKind kind, bool bom, ByteSink& sink) {
    const auto* writer = std::find_if(std::begin(kWriters), std::end(kWriters),
                                      [kind](const KindWriter& w) { return w.kind == kind; });
    if (writer == std::end(kWriters)) return;
    CsvExport csv(sink, bom);
    writer->write(data, csv);
    csv.Finish();
}

}  // namespace zore::maint
