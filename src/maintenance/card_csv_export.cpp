// The maintenance card lists as CSV: one line per inventory card, or one per
// filled maintenance or repair row named by its card set's inventory card.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/exchange/csv_export.h"
#include "common/exchange/csv_format.h"
#include "common/text/dates.h"
#include "maintenance/card_csv.h"

namespace zore::maint {

namespace {

// The column of the row number, after the columns naming the card set.
constexpr std::string_view kRowColumn = "row";
constexpr std::string_view kRowNumbers[kCardRows] = {"1", "2", "3", "4", "5"};
// The inventory card's fields that name the card set on each row line.
constexpr std::size_t kNamingColumns[] = {kInvArea, kInvItem, kInvCode};

// A row's date fields as the export writes them: `iso`, when given, reads
// them under the set's date format.
struct RowDates {
    std::span<const std::size_t> fields;
    const DateReader* iso = nullptr;
};

void WriteInventory(const DataSet& data, RowDates /*dates*/, CsvExport& csv) {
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

template <class Row, std::size_t N>
void WriteRowFields(const Row& row, const TextField<Row> (&fields)[N], RowDates dates,
                    CsvExport& csv) {
    if (!dates.iso) {
        csv.Fields(row, fields);
        return;
    }
    Row written = row;
    for (const std::size_t f : dates.fields) {
        FieldText& date = written.*fields[f].member;
        if (auto iso = MaskDateAsIso(*dates.iso, date.view())) date = *iso;
    }
    csv.Fields(written, fields);
}

template <class Card, class Row, std::size_t N>
void WriteRows(const DataSet& data, const StreamList<Card>& cards,
               const TextField<Row> (&fields)[N], RowDates dates, CsvExport& csv) {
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
            if (column != kNamingColumns[0]) naming += csv.separator();
            csv.AppendField(naming, MirroredField(data.inventory()[i], column));
        }
        for (std::size_t k = 0; k < kCardRows; ++k) {
            const Row& row = cards[i].rows[k];
            if (RowEmpty(row, fields)) continue;
            csv.WrittenFields(naming);
            csv.Field(kRowNumbers[k]);
            WriteRowFields(row, fields, dates, csv);
            csv.EndLine();
        }
    }
}

void WriteMaintenance(const DataSet& data, RowDates dates, CsvExport& csv) {
    WriteRows(data, data.maintenance(), kMaintenanceActionFields, dates, csv);
}

void WriteRepairs(const DataSet& data, RowDates dates, CsvExport& csv) {
    WriteRows(data, data.repairs(), kRepairRowFields, dates, csv);
}

constexpr std::size_t kMaintenanceDates[] = {kLastDate, kNextDate};
constexpr std::size_t kRepairDates[] = {kRepairDate};

struct KindWriter {
    ExportKind kind;
    void (*write)(const DataSet&, RowDates, CsvExport&);
    std::span<const std::size_t> date_fields;
};
constexpr KindWriter kWriters[] = {
    {ExportKind::kInventory, WriteInventory, {}},
    {ExportKind::kMaintenance, WriteMaintenance, kMaintenanceDates},
    {ExportKind::kRepairs, WriteRepairs, kRepairDates},
};

}  // namespace

void ExportCsv(const DataSet& data, ExportKind kind, bool bom, ByteSink& sink, ExportDates dates,
               CsvStyle style) {
    const auto* writer = std::find_if(std::begin(kWriters), std::end(kWriters),
                                      [kind](const KindWriter& w) { return w.kind == kind; });
    if (writer == std::end(kWriters)) return;
    std::optional<DateReader> reader;
    if (dates == ExportDates::kIso) reader.emplace(data.date_mask());
    CsvExport csv(sink, bom, style);
    writer->write(data, {writer->date_fields, reader ? &*reader : nullptr}, csv);
    csv.Finish();
}

}  // namespace zore::maint
