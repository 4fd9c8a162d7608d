// Importing spare parts from CSV: each record is checked as the New spare
// part dialog checks a card, every fault is listed, and the cards are added
// (or, in an update, changed) only when there is none.
#include "spare_parts/card_rules.h"
#include "spare_parts/part_csv.h"

namespace zore::spare {

namespace {

// The import columns come from the spare-part field table, with the required fields marked and the
// inventory code as the key column.
constexpr auto kSpareColumns = ImportColumnsOf(kSparePartFields, kRequiredSpareFields, kSpareCode);

// Joins the quoted item names of every card that holds the code, separated by ", ", for the error
// about a code that several cards share.
std::string ItemsOf(const DataSet& data, std::string_view code) {
    std::string items;
    for (const std::size_t i :
         PositionsWithCode(data.spare_parts(), &SparePartCard::inventory_code, code))
        items += (items.empty() ? "" : ", ") + QuotedText(data.spare_parts()[i].item);
    return items;
}

// The planner gets each record through Plan and then one Finish call. It writes only into the
// plan, and the data set is left unchanged.
class SparePlanner {
  public:
    SparePlanner(const DataSet& data, const ImportFileFacts& file, const ImportReading& reading,
                 ImportPlan& plan)
        : data_(data),
          file_(file),
          strict_(reading.strict),
          plan_(plan),
          codes_(data.spare_parts(), &SparePartCard::inventory_code),
          room_(data.spare_parts().Room()) {}

    // A record that does not fit ends the reading: the rest would not fit
    // either.
    bool Full() const { return added_lines_.size() > room_; }

    // In add-only mode, or when the record's code is empty, the record always adds a card.
    // Otherwise a code seen earlier in the file is refused, an unknown code adds a card and is
    // listed as an added key, a code held by several cards is refused with their names, and a
    // single match updates that card.
    void Plan(const RecordTexts& record) {
        const std::string_view code = record.texts[kSpareCode];
        if (!update() || code.empty()) return Add(record);
        const std::optional<std::size_t> card = codes_.InList(code);
        if (auto repeated = codes_.ClaimInFile(code, card, record.line, CodeColumn()))
            return errors().push_back(std::move(*repeated));
        if (!card) {
            plan_.summary.added_keys.push_back(QuotedText(code));
            CheckKeyLostZeros(record, kSpareCode, kSpareColumns, codes_, strict_, plan_.summary);
            return Add(record);
        }
        if (*card == ImportCodes::kSeveral) {
            const std::vector<std::size_t> cards =
                PositionsWithCode(data_.spare_parts(), &SparePartCard::inventory_code, code);
            return errors().push_back(SeveralCardsError(code, record.line, CodeColumn(),
                                                        cards.size(), ItemsOf(data_, code)));
        }
        Update(record, *card);
    }

    void Finish() {
        // The room check runs once, after all records, against every line that would add a card.
        CheckRoom(room_, added_lines_, ImportReason::kNoRoomForSpares, errors());
        plan_.summary.added = plan_.cards.size();
        plan_.summary.updated = updated_;
    }

  private:
    bool update() const { return plan_.summary.mode == ImportMode::kAddAndUpdate; }
    std::vector<ImportError>& errors() { return plan_.summary.errors; }
    static std::string_view CodeColumn() { return kSparePartFields[kSpareCode].name; }

    // Faults are recorded, but the card is still planned. ApplyImport changes nothing when the
    // plan holds any error.
    void Add(const RecordTexts& record) {
        CheckNewTexts(record, kSpareColumns, strict_, plan_.summary);
        RequireTexts(record, kRequiredSpareFields, kSpareColumns, errors());
        ColumnSet::All(kSparePartFieldCount).ForEach([&](std::size_t column) {
            CheckStoredText(record, column, kSpareColumns, errors());
        });
        const std::string_view code = record.texts[kSpareCode];
        // In an update a repeated code was refused already.
        if (!code.empty() && !update())
            if (auto taken = codes_.Claim(code, record.line, CodeColumn())) {
                if (codes_.InList(code)) ++plan_.summary.existing_card_errors;
                errors().push_back(std::move(*taken));
            }
        plan_.cards.push_back(CardOfRecord(kSparePartFields, record));
        added_lines_.push_back(record.line);
    }

    // Only what differs from the card is checked: a file exported from the
    // set goes back in whatever the set already holds.
    void Update(const RecordTexts& record, std::size_t position) {
        const ColumnSet changed =
            ChangedColumns(kSparePartFields, record, file_.named, data_.spare_parts()[position]);
        // A record equal to its card is only counted as unchanged, and it adds no updates.
        if (changed.empty()) {
            ++plan_.summary.unchanged;
            return;
        }
        // When a changed text fails its checks, the record gives no updates and is not counted as
        // updated.
        if (!CheckChangedTexts(record, changed, kRequiredSpareFields, kSpareColumns, errors()))
            return;
        const SparePartCard& card = data_.spare_parts()[position];
        AddChanges(
            record, changed, kSpareColumns, card.inventory_code.view(), 0,
            [&](std::size_t column) { return (card.*kSparePartFields[column].member).view(); },
            strict_, plan_.summary);
        // One update is recorded for each changed column, at the card's position in the list.
        AddFieldUpdates(position, changed, record, plan_.updates);
        ++updated_;
    }

    const DataSet& data_;
    const ImportFileFacts& file_;
    const bool strict_;
    ImportPlan& plan_;
    ImportCodes codes_;
    const std::size_t room_;
    std::vector<std::size_t> added_lines_;
    std::size_t updated_ = 0;
};

}  // namespace

ImportPlan PlanImport(const DataSet& data, std::string_view csv, const ImportReading& reading) {
    ImportInput input(csv);
    return PlanImport(data, input, reading);
}

ImportPlan PlanImport(const DataSet& data, ImportInput& csv, const ImportReading& reading) {
    ImportPlan plan;
    plan.summary.mode = reading.mode;
    ImportFileReader reader(csv, kSpareColumns, reading);
    // With a bad header no record is planned, but the file facts still reach the summary.
    if (reader.facts().header_ok) {
        SparePlanner planner(data, reader.facts(), reading, plan);
        PlanRecords(reader, plan.summary, planner);
        planner.Finish();
    }
    TakeFileFacts(reader, plan.summary);
    return plan;
}

void ApplyImport(DataSet& data, const ImportPlan& plan) {
    // A plan with any error leaves the data set as it is.
    if (!plan.ok()) return;
    // Updates go first, to the positions found in the list as it was planned; the new cards are
    // added after them.
    for (const FieldUpdate& update : plan.updates)
        data.SetSparePartField(static_cast<std::ptrdiff_t>(update.position),
                               kSparePartFields[update.column].member, update.text);
    for (const SparePartCard& card : plan.cards) data.AddSparePart(card);
}

}  // namespace zore::spare
