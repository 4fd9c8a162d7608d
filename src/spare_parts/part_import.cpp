// Importing spare parts from CSV: each record is checked as the New spare
// part dialog checks a card, every fault is listed, and the cards are added
// (or, in an update, changed) only when there is none.
#include "spare_parts/card_rules.h"
#include "spare_parts/part_exchange.h"

namespace zore::spare {

namespace {

constexpr auto kSpareColumns =
    ImportColumnsOf(kSparePartFields, kRequiredSpareFields, kSpareCode);

std::string ItemsOf(const DataSet& data, const std::vector<std::size_t>& cards) {
    std::string items;
    for (const std::size_t i : cards)
        items += (items.empty() ? "" : ", ") + QuotedText(data.spare_parts()[i].item);
    return items;
}

class SparePlanner {
  public:
    SparePlanner(const DataSet& data, const ImportFile& file, ImportPlan& plan)
        : data_(data),
          file_(file),
          plan_(plan),
          codes_(data.spare_parts(), &SparePartCard::inventory_code) {}

    void Plan(const ImportRecord& record) {
        const std::string& code = record.texts[kSpareCode];
        if (!update() || code.empty()) return Add(record);
        if (auto repeated = codes_.ClaimInFile(code, record.line, CodeColumn()))
            return errors().push_back(std::move(*repeated));
        const std::vector<std::size_t>& cards = codes_.InList(code);
        if (cards.empty()) {
            plan_.summary.added_keys.push_back(QuotedText(code));
            return Add(record);
        }
        if (cards.size() > 1)
            return errors().push_back(SeveralCardsError(code, record.line, CodeColumn(),
                                                        cards.size(), ItemsOf(data_, cards)));
        Update(record, cards.front());
    }

    void Finish() {
        CheckRoom(data_.spare_parts().Room(), added_lines_, ImportReason::kNoRoomForSpares,
                  errors());
        plan_.summary.added = plan_.cards.size();
        plan_.summary.updated = plan_.updates.size();
    }

  private:
    bool update() const { return plan_.summary.mode == ImportMode::kAddAndUpdate; }
    std::vector<ImportError>& errors() { return plan_.summary.errors; }
    static std::string_view CodeColumn() { return kSparePartFields[kSpareCode].name; }

    void Add(const ImportRecord& record) {
        RequireTexts(record, kRequiredSpareFields, kSpareColumns, errors());
        for (const std::size_t column : AllColumns(kSparePartFieldCount))
            CheckStoredText(record, column, kSpareColumns, errors());
        const std::string& code = record.texts[kSpareCode];
        // In an update a repeated code was refused already.
        if (!code.empty() && !update())
            if (auto taken = codes_.Claim(code, record.line, CodeColumn()))
                errors().push_back(std::move(*taken));
        plan_.cards.push_back(CardOfRecord(kSparePartFields, record));
        added_lines_.push_back(record.line);
    }

    // Only what differs from the card is checked: a file exported from the
    // set goes back in whatever the set already holds.
    void Update(const ImportRecord& record, std::size_t position) {
        SparePartCard card = data_.spare_parts()[position];
        const std::vector<std::size_t> changed =
            TakeChangedTexts(kSparePartFields, record, file_.named, card);
        if (changed.empty()) {
            ++plan_.summary.unchanged;
            return;
        }
        if (CheckChangedTexts(record, changed, kRequiredSpareFields, kSpareColumns, errors()))
            plan_.updates.push_back({position, std::move(card)});
    }

    const DataSet& data_;
    const ImportFile& file_;
    ImportPlan& plan_;
    ImportCodes codes_;
    std::vector<std::size_t> added_lines_;
};

}  // namespace

ImportPlan PlanImport(const DataSet& data, std::string_view csv, const ImportReading& reading) {
    ImportPlan plan;
    plan.summary.mode = reading.mode;
    ImportFile file = ReadImportFile(csv, kSpareColumns, reading);
    plan.summary.errors = std::move(file.errors);
    plan.summary.warnings = std::move(file.warnings);
    plan.summary.records = file.records.size();
    if (file.header_ok) {
        SparePlanner planner(data, file, plan);
        for (const ImportRecord& record : file.records)
            if (record.readable) planner.Plan(record);
        planner.Finish();
    }
    SortImportErrors(plan.summary.errors);
    return plan;
}

void ApplyImport(DataSet& data, const ImportPlan& plan) {
    if (!plan.ok()) return;
    for (const ImportPlan::CardUpdate& update : plan.updates)
        data.ReplaceSparePart(static_cast<std::ptrdiff_t>(update.position), update.card);
    for (const SparePartCard& card : plan.cards) data.AddSparePart(card);
}

}  // namespace zore::spare
