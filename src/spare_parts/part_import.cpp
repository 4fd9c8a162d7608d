// Importing spare parts from CSV: each record is checked as the New spare
// part dialog checks a card, every fault is listed, and the cards are added
// only when there is none.
#include "spare_parts/card_rules.h"
#include "spare_parts/part_exchange.h"

namespace zore::spare {

namespace {

constexpr auto kSpareColumns = ImportColumnsOf(kSparePartFields, kRequiredSpareFields);

void PlanCards(const DataSet& data, const ImportFile& file, ImportPlan& plan) {
    std::vector<ImportError>& errors = plan.summary.errors;
    ImportCodes codes(data.spare_parts(), &SparePartCard::inventory_code);
    std::vector<std::size_t> lines;
    for (const ImportRecord& record : file.records) {
        if (!record.readable) continue;
        SparePartCard card = CardOfRecord(kSparePartFields, record);
        RequireTexts(record, kRequiredSpareFields, kSpareColumns, errors);
        const std::string& code = record.texts[kSpareCode];
        if (!code.empty())
            if (auto taken = codes.Claim(code, record.line, kSparePartFields[kSpareCode].name))
                errors.push_back(std::move(*taken));
        plan.cards.push_back(std::move(card));
        lines.push_back(record.line);
    }
    CheckRoom(data.spare_parts().Room(), lines, ImportReason::kNoRoomForSpares, errors);
    plan.summary.cards_added = plan.cards.size();
}

}  // namespace

ImportPlan PlanImport(const DataSet& data, std::string_view csv) {
    ImportPlan plan;
    ImportFile file = ReadImportFile(csv, kSpareColumns);
    plan.summary.errors = std::move(file.errors);
    plan.summary.records = file.records.size();
    if (file.header_ok) PlanCards(data, file, plan);
    SortImportErrors(plan.summary.errors);
    return plan;
}

void ApplyImport(DataSet& data, const ImportPlan& plan) {
    if (!plan.ok()) return;
    for (const SparePartCard& card : plan.cards) data.AddSparePart(card);
}

}  // namespace zore::spare
