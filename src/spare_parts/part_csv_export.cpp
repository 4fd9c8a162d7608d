// The spare-part list as CSV: one line per spare card, in list order.
#include "common/exchange/csv_export.h"
#include "spare_parts/part_csv.h"

namespace zore::spare {

void ExportSparesCsv(const DataSet& data, bool bom, ByteSink& sink, CsvStyle style) {
    CsvExport csv(sink, bom, style);
    csv.Names(kSparePartFields);
    csv.EndLine();
    for (const SparePartCard& card : data.spare_parts()) {
        csv.Fields(card, kSparePartFields);
        csv.EndLine();
    }
    csv.Finish();
}

}  // namespace zore::spare
