// Importing spare parts from CSV: each record is checked as the New spare
// part dialog checks a card, every fault is listed, and the cards are added
// (or, in an update, changed) only when there is none.
#include "spare_parts/card_rules.h"
#include "spare_parts/part_exchange.h"

namespace zore::spare {

namespace {

// The import columns of a spare-part card: its fields, which of them are required, and the
// inventory code as the key column. Reading the file, the required-text checks and the stored-text
// checks all take this one table.
constexpr auto kSpareColumns = ImportColumnsOf(kSparePartFields, kRequiredSpareFields, kSpareCode);

// Quotes the item of each card in the set whose inventory code is `code`, joined by a comma and a
// space. A code held by no card gives an empty string.
std::string ItemsOf(const DataSet& data, std::string_view code) {
    std::string items;
    for (const std::size_t i :
         PositionsWithCode(data.spare_parts(), &SparePartCard::inventory_code, code))
        items += (items.empty() ? "" : ", ") + QuotedText(data.spare_parts()[i].item);
    return items;
}

// Fills the caller's plan record by record with the cards to add, the field updates and the
// errors. Finish must run once, after the last record, to add the room check and the counts.
class SparePlanner {
  public:
    SparePlanner(const DataSet& data, const ImportFile& file, ImportPlan& plan)
        : data_(data),
          file_(file),
          plan_(plan),
          codes_(data.spare_parts(), &SparePartCard::inventory_code) {}

    // In add mode, or for a record without a code, the record becomes a new card. In an update, a
    // code already claimed earlier in the file is refused. A code absent from the set adds a card
    // and lists its key. A code on several cards is refused. A code on exactly one card updates
    // that card.
    void Plan(const ImportRecord& record) {
        const std::string& code = record.texts[kSpareCode];
        if (!update() || code.empty()) return Add(record);
        if (auto repeated = codes_.ClaimInFile(code, record.line, CodeColumn()))
            return errors().push_back(std::move(*repeated));
        const std::optional<std::size_t> card = codes_.InList(code);
        if (!card) {
            plan_.summary.added_keys.push_back(QuotedText(code));
            return Add(record);
        }
        // The positions are looked up again only to count the cards and name their items in the
        // error.
        if (*card == ImportCodes::kSeveral) {
            const std::vector<std::size_t> cards =
                PositionsWithCode(data_.spare_parts(), &SparePartCard::inventory_code, code);
            return errors().push_back(SeveralCardsError(code, record.line, CodeColumn(),
                                                        cards.size(), ItemsOf(data_, code)));
        }
        Update(record, *card);
    }

    // The room check runs after every record has been planned, so it weighs all added lines at
    // once.
    void Finish() {
        CheckRoom(data_.spare_parts().Room(), added_lines_, ImportReason::kNoRoomForSpares,
                  errors());
        // Every record that went through Add is counted, faults or not, because Add queues the
        // card either way.
        plan_.summary.added = plan_.cards.size();
        plan_.summary.updated = updated_;
    }

  private:
    bool update() const { return plan_.summary.mode == ImportMode::kAddAndUpdate; }
    std::vector<ImportError>& errors() { return plan_.summary.errors; }
    static std::string_view CodeColumn() { return kSparePartFields[kSpareCode].name; }

    // Checks go on after a fault, so one record can list several errors.
    void Add(const ImportRecord& record) {
        RequireTexts(record, kRequiredSpareFields, kSpareColumns, errors());
        for (const std::size_t column : AllColumns(kSparePartFieldCount))
            CheckStoredText(record, column, kSpareColumns, errors());
        // An empty code is left to RequireTexts. In add mode, a code already taken in the set or
        // earlier in the file comes back from Claim as an error.
        const std::string& code = record.texts[kSpareCode];
        // In an update a repeated code was refused already.
        if (!code.empty() && !update())
            if (auto taken = codes_.Claim(code, record.line, CodeColumn()))
                errors().push_back(std::move(*taken));
        // The line is kept so that Finish can check the room for every added card.
        plan_.cards.push_back(CardOfRecord(kSparePartFields, record));
        added_lines_.push_back(record.line);
    }

    // Only what differs from the card is checked: a file exported from the
    // set goes back in whatever the set already holds.
    void Update(const ImportRecord& record, std::size_t position) {
        const std::vector<std::size_t> changed =
            ChangedColumns(kSparePartFields, record, file_.named, data_.spare_parts()[position]);
        if (changed.empty()) {
            ++plan_.summary.unchanged;
            return;
        }
        // When a changed text fails its check, the card gets no update and is not counted; the
        // errors are already listed.
        if (!CheckChangedTexts(record, changed, kRequiredSpareFields, kSpareColumns, errors()))
            return;
        AddFieldUpdates(position, changed, record, plan_.updates);
        ++updated_;
    }

    const DataSet& data_;
    const ImportFile& file_;
    ImportPlan& plan_;
    // Starts from the inventory codes of the cards in the set, and also tracks the codes claimed
    // by records of the file.
    ImportCodes codes_;
    std::vector<std::size_t> added_lines_;
    std::size_t updated_ = 0;
};

}  // namespace

// Read errors and warnings go into the summary first. Records are planned only when the header was
// read correctly, and unreadable records are counted but skipped.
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
    // Sorting comes last, so errors from reading and errors from planning end up in one order.
    SortImportErrors(plan.summary.errors);
    return plan;
}

// Nothing is applied unless the plan is ok. Updates address cards by the positions found at
// planning, so the set must not change between PlanImport and ApplyImport.
void ApplyImport(DataSet& data, const ImportPlan& plan) {
    if (!plan.ok()) return;
    ForEachUpdatedCard(plan.updates, [&](std::size_t position, auto first, auto last) {
        // Works on a copy of the card: each changed field is written through its column's member
        // pointer, then the whole card is replaced.
        SparePartCard card = data.spare_parts()[position];
        for (auto field = first; field != last; ++field)
            card.*kSparePartFields[field->column].member = field->text;
        data.ReplaceSparePart(static_cast<std::ptrdiff_t>(position), std::move(card));
    });
    for (const SparePartCard& card : plan.cards) data.AddSparePart(card);
}

}  // namespace zore::spare
