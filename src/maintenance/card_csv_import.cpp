// Importing inventory cards and maintenance rows from CSV: each record is
// checked as the New inventory card dialog and the maintenance card check a
// card, every fault is listed, and the plan is applied only when there is none.
#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>

#include "common/text/cp1252.h"
#include "common/text/dates.h"
#include "maintenance/card_csv.h"
#include "maintenance/card_rules.h"
#include "maintenance/jobs_done.h"

namespace zore::maint {

namespace {

// --- Inventory cards -----------------------------------------------------------------

constexpr auto kInventoryColumns =
    ImportColumnsOf(kInventoryFields, kRequiredInventoryFields, kInvCode);

std::string ColumnName(InventoryColumn field) {
    return std::string(kInventoryFields[field].name);
}

// The card lists grow together.
std::size_t RoomForCardSets(const DataSet& data) {
    return std::min({data.inventory().Room(), data.maintenance().Room(), data.repairs().Room()});
}

// How the card sets of a code are named in an error: their items and areas.
std::string CardSetsNamed(const DataSet& data, std::string_view code) {
    std::string named;
    for (const std::size_t i :
         PositionsWithCode(data.inventory(), &InventoryCard::inventory_code, code)) {
        const InventoryCard& card = data.inventory()[i];
        named +=
            (named.empty() ? "" : ", ") + QuotedText(card.item) + " in " + QuotedText(card.area);
    }
    return named;
}

ImportError SeveralSetsError(const DataSet& data, std::string_view code, std::size_t line) {
    const std::size_t count =
        PositionsWithCode(data.inventory(), &InventoryCard::inventory_code, code).size();
    return SeveralCardsError(code, line, ColumnName(kInvCode), count, CardSetsNamed(data, code));
}

bool Updating(const ImportOptions& options) {
    return options.reading.mode == ImportMode::kAddAndUpdate;
}

class InventoryPlanner {
  public:
    InventoryPlanner(const DataSet& data, const ImportFileFacts& file, const ImportOptions& options,
                     ImportPlan& plan)
        : data_(data),
          file_(file),
          options_(options),
          plan_(plan),
          codes_(data.inventory(), &InventoryCard::inventory_code),
          card_room_(RoomForCardSets(data)),
          area_room_(data.areas().names.texts.Room()) {}

    // A record that does not fit ends the reading: the rest would not fit
    // either.
    bool Full() const { return card_lines_.size() > card_room_ || area_lines_.size() > area_room_; }

    void Plan(const RecordTexts& record) {
        const std::string_view code = record.texts[kInvCode];
        if (!Updating(options_) || code.empty()) return Add(record);
        const std::optional<std::size_t> set = codes_.InList(code);
        if (auto repeated = codes_.ClaimInFile(code, set, record.line, ColumnName(kInvCode)))
            return errors().push_back(std::move(*repeated));
        if (!set) {
            plan_.summary.added_keys.push_back(QuotedText(code));
            CheckKeyLostZeros(record, kInvCode, kInventoryColumns, codes_, strict(), plan_.summary);
            return Add(record);
        }
        if (*set == ImportCodes::kSeveral)
            return errors().push_back(SeveralSetsError(data_, code, record.line));
        Update(record, *set);
    }

    void Finish() {
        CheckRoom(card_room_, card_lines_, ImportReason::kNoRoomForCardSets, errors());
        CheckRoom(area_room_, area_lines_, ImportReason::kNoRoomForAreas, errors());
        plan_.summary.added = plan_.card_sets.size();
        plan_.summary.updated = updated_;
        plan_.summary.areas_added = plan_.areas_to_add;
    }

  private:
    std::vector<ImportError>& errors() { return plan_.summary.errors; }
    bool strict() const { return options_.reading.strict; }

    void Add(const RecordTexts& record) {
        CheckNewTexts(record, kInventoryColumns, strict(), plan_.summary);
        RequireTexts(record, kRequiredInventoryFields, kInventoryColumns, errors());
        ColumnSet::All(kInventoryFieldCount).ForEach([&](std::size_t column) {
            CheckStoredText(record, column, kInventoryColumns, errors());
        });
        CheckArea(record.texts[kInvArea], record.line);
        const std::string_view code = record.texts[kInvCode];
        // In an update a repeated code was refused already.
        if (!code.empty() && !Updating(options_))
            if (auto taken = codes_.Claim(code, record.line, ColumnName(kInvCode))) {
                if (codes_.InList(code)) ++plan_.summary.existing_card_errors;
                errors().push_back(std::move(*taken));
            }
        plan_.card_sets.push_back(CardOfRecord(kInventoryFields, record));
        card_lines_.push_back(record.line);
    }

    // Only what differs from the card is checked: a file exported from the
    // set goes back in whatever the set already holds.
    void Update(const RecordTexts& record, std::size_t set) {
        const ColumnSet changed =
            ChangedColumns(kInventoryFields, record, file_.named, data_.inventory()[set]);
        if (changed.empty()) {
            ++plan_.summary.unchanged;
            return;
        }
        CheckChangedTexts(record, changed, kRequiredInventoryFields, kInventoryColumns, errors());
        if (changed.Has(kInvArea)) CheckArea(record.texts[kInvArea], record.line);
        const InventoryCard& card = data_.inventory()[set];
        AddChanges(
            record, changed, kInventoryColumns, card.inventory_code.view(), 0,
            [&](std::size_t column) { return (card.*kInventoryFields[column].member).view(); },
            strict(), plan_.summary);
        AddFieldUpdates(set, changed, record, plan_.card_updates);
        ++updated_;
    }

    // The area of a new or changed card: one of the list, or one to add
    // when allowed.
    void CheckArea(std::string_view area, std::size_t line) {
        // An area too long for its field is refused for that alone.
        if (area.empty() || area.size() > kInventoryFields[kInvArea].width) return;
        if (data_.areas().names.Contains(area)) return;
        if (!options_.add_areas) {
            errors().push_back({line, ColumnName(kInvArea),
                                ImportReasonText(ImportReason::kUnknownArea, {QuotedText(area)})});
            return;
        }
        const auto& adding = plan_.areas_to_add;
        if (std::find(adding.begin(), adding.end(), area) != adding.end()) return;
        plan_.areas_to_add.emplace_back(area);
        area_lines_.push_back(line);
    }

    const DataSet& data_;
    const ImportFileFacts& file_;
    const ImportOptions& options_;
    ImportPlan& plan_;
    ImportCodes codes_;
    const std::size_t card_room_, area_room_;
    std::vector<std::size_t> card_lines_, area_lines_;
    std::size_t updated_ = 0;
};

// --- Maintenance rows ------------------------------------------------------------------

// The card set is named by its inventory card's area and item, and by its
// code where several have them; in an update by its code alone, the area
// and item checked when given. `row` chooses the row, else the first empty.
enum MaintenanceImportColumn : std::size_t { kMiArea, kMiItem, kMiCode, kMiRow, kMiFirstField };

constexpr std::array<ImportColumn, kMiFirstField + kRowFieldCount> MaintenanceImportColumns() {
    std::array<ImportColumn, kMiFirstField + kRowFieldCount> columns{{
        {.name = kInventoryFields[kInvArea].name, .required = true, .changes = false},
        {.name = kInventoryFields[kInvItem].name, .required = true, .changes = false},
        {.name = kInventoryFields[kInvCode].name, .key = true, .changes = false},
        {.name = "row", .changes = false},
    }};
    for (std::size_t f = 0; f < kRowFieldCount; ++f)
        columns[kMiFirstField + f] = {.name = kMaintenanceActionFields[f].name,
                                      .width = kMaintenanceActionFields[f].width};
    return columns;
}
constexpr auto kMaintenanceColumns = MaintenanceImportColumns();

constexpr std::size_t kMiLastDate = kMiFirstField + std::size_t{kLastDate};
constexpr std::size_t kMiNextDate = kMiFirstField + std::size_t{kNextDate};
constexpr std::size_t kMiInterval = kMiFirstField + std::size_t{kIntervalDays};

std::string MaintenanceColumnName(std::size_t column) {
    return std::string(kMaintenanceColumns[column].name);
}

std::string CardSetKey(std::string_view area, std::string_view item) {
    std::string key(area);
    key += '\0';
    key += item;
    return key;
}

bool EmptyRow(const MaintenanceAction& row) {
    for (const auto& f : kMaintenanceActionFields)
        if (!(row.*f.member).empty()) return false;
    return true;
}

bool WholeNumber(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The rows of one card as the file leaves them so far, and which of them an
// earlier record wrote (with its line).
struct PlannedCard {
    std::array<MaintenanceAction, kCardRows> rows;
    std::array<std::size_t, kCardRows> written_on{};  // 0: not written
};

class MaintenancePlanner {
  public:
    MaintenancePlanner(const DataSet& data, const ImportFileFacts& file,
                       const ImportOptions& options, ImportPlan& plan)
        : data_(data),
          file_(file),
          update_(Updating(options)),
          strict_(options.reading.strict),
          plan_(plan),
          codes_(data.inventory(), &InventoryCard::inventory_code) {
        if (update_) return;
        for (std::size_t i = 0; i < data.inventory().size(); ++i) {
            const InventoryCard& card = data.inventory()[i];
            sets_[CardSetKey(card.area, card.item)].push_back(i);
        }
    }

    // Rows fill card sets that exist: they never outgrow the lists.
    static bool Full() { return false; }

    void Plan(const RecordTexts& record) {
        const std::size_t errors_before = errors().size();
        TakeIsoDates(record);
        const std::optional<std::size_t> set =
            update_ ? FindCardSetByCode(record) : FindCardSetByNames(record);
        const std::optional<std::size_t> row = GivenRow(record);
        if (set && errors().size() == errors_before)
            Place(record, *set, row);
        else
            CheckChangedFields(record, GivenFields(record));
    }

  private:
    std::vector<ImportError>& errors() { return plan_.summary.errors; }

    // A date given as YYYY-MM-DD is stored in the set's date format, which
    // must hold its year.
    void TakeIsoDates(const RecordTexts& record) {
        for (const std::size_t column : {kMiLastDate, kMiNextDate}) {
            std::string_view& text = record.texts[column];
            const std::optional<CalendarDate> iso = ParseIsoDate(text);
            if (!iso) continue;
            if (std::optional<std::string> stored = FormatDateExactly(data_.date_mask(), *iso)) {
                text = dates_.emplace_back(std::move(*stored));
                continue;
            }
            const YearRange years = YearsMaskHolds(data_.date_mask());
            Refuse(record, MaintenanceColumnName(column), ImportReason::kYearNotHeld,
                   {QuotedText(text), QuotedText(data_.date_mask()), std::to_string(years.first),
                    std::to_string(years.last)});
        }
    }

    // Into the row given, or the first empty one of the card as the file
    // leaves it so far. Without an update only an empty row is written.
    void Place(const RecordTexts& record, std::size_t set, std::optional<std::size_t> row) {
        PlannedCard& card = Planned(set);
        const std::optional<std::size_t> k = row ? row : FirstEmptyRow(card);
        const std::string code = QuotedText(data_.inventory()[set].inventory_code);
        if (!k)
            return Refuse(
                record, "-", ImportReason::kNoEmptyRow,
                {QuotedText(record.texts[kMiItem].empty() ? data_.inventory()[set].item.view()
                                                          : record.texts[kMiItem])});
        const std::string row_number = std::to_string(*k + 1);
        if (row && card.written_on[*k] != 0)
            return Refuse(record, MaintenanceColumnName(kMiRow), ImportReason::kRowInFile,
                          {row_number, code, std::to_string(card.written_on[*k])});
        const MaintenanceAction& before = card.rows[*k];
        if (!update_ && !EmptyRow(before)) {
            ++plan_.summary.existing_card_errors;
            return Refuse(record, MaintenanceColumnName(kMiRow), ImportReason::kRowNotEmpty,
                          {row_number, code});
        }
        ColumnSet changed;
        for (std::size_t f = 0; f < kRowFieldCount; ++f) {
            const std::size_t column = kMiFirstField + f;
            if (file_.named[column] &&
                !SameValue(column, before.*kMaintenanceActionFields[f].member,
                           record.texts[column]))
                changed.Add(column);
        }
        // A record refused takes no row, so that it costs no other record
        // its place.
        if (!changed.empty() && !CheckChangedFields(record, changed)) return;
        card.written_on[*k] = record.line;
        if (changed.empty()) {
            ++plan_.summary.unchanged;
            return;
        }
        MaintenanceAction after = before;
        changed.ForEach([&](std::size_t column) {
            after.*kMaintenanceActionFields[column - kMiFirstField].member = record.texts[column];
        });
        FollowLastDate(record.line, before, after);
        ListChanges(record, set, *k, changed, before, after);
        if (EmptyRow(before)) {
            ++plan_.summary.added;
            if (update_) plan_.summary.added_keys.push_back(code + " row " + row_number);
        } else {
            ++plan_.summary.updated;
        }
        card.rows[*k] = after;
        plan_.rows.push_back({set, *k, std::move(after)});
    }

    // A date that reads as the same day as the stored one is no change,
    // however it is written (1/12/26, 01/12/26).
    bool SameValue(std::size_t column, std::string_view stored, std::string_view text) const {
        if (stored == text) return true;
        if (column != kMiLastDate && column != kMiNextDate) return false;
        const DayNumber day = TextToDayNumber(data_.date_mask(), stored);
        return day != kNoDate && ParseDateExactly(data_.date_mask(), text).valid &&
               day == TextToDayNumber(data_.date_mask(), text);
    }

    // The fields of a row that held a job as changes, the next date that
    // follows from a last date among them; the values of a filled row only
    // called out.
    void ListChanges(const RecordTexts& record, std::size_t set, std::size_t row, ColumnSet changed,
                     const MaintenanceAction& before, const MaintenanceAction& after) {
        const auto stored = [&](std::size_t column) {
            return (before.*kMaintenanceActionFields[column - kMiFirstField].member).view();
        };
        if (EmptyRow(before)) {
            changed.ForEach([&](std::size_t column) {
                CheckSpreadsheetMade(record, column, kMaintenanceColumns, {}, strict_,
                                     plan_.summary);
            });
            return;
        }
        const std::string_view code = data_.inventory()[set].inventory_code.view();
        AddChanges(record, changed, kMaintenanceColumns, code, row + 1, stored, strict_,
                   plan_.summary);
        if (!changed.Has(kMiNextDate) && after.next_date != before.next_date)
            plan_.summary.changes.push_back(
                {record.line, Cp1252ToUtf8(code), row + 1, MaintenanceColumnName(kMiNextDate),
                 Cp1252ToUtf8(before.next_date.view()), Cp1252ToUtf8(after.next_date.view())});
    }

    // The row fields a record gives, checked as a new row's when it names no
    // row it could be compared with.
    ColumnSet GivenFields(const RecordTexts& record) const {
        ColumnSet given;
        for (std::size_t column = kMiFirstField; column < kMaintenanceColumns.size(); ++column)
            if (file_.named[column] && !record.texts[column].empty()) given.Add(column);
        return given;
    }

    // A last date changed under a next date left as it was: the next date
    // follows from it as on the maintenance card.
    // A next date the format cannot hold stays the last date, and the
    // warnings say so, as marking the job done does.
    void FollowLastDate(std::size_t line, const MaintenanceAction& before,
                        MaintenanceAction& after) const {
        if (after.last_date == before.last_date || after.last_date.empty() ||
            after.next_date != before.next_date)
            return;
        const NextDate next =
            DeriveNextDate(data_.date_mask(), after.last_date, after.interval_days);
        after.next_date = next.text;
        if (next.status == NextDateStatus::kOutOfRange)
            plan_.summary.warnings.push_back(
                "Line " + std::to_string(line) + ": " +
                Cp1252ToUtf8(NextDateOutOfRangeText(after.action, after.last_date,
                                                    after.interval_days, data_.date_mask())));
    }

    // One error per field: a date that does not read in the set's format,
    // an interval that is not a whole number, then the text's own checks.
    bool CheckChangedFields(const RecordTexts& record, ColumnSet changed) {
        const std::size_t before = errors().size();
        const std::string& mask = data_.date_mask();
        changed.ForEach([&](std::size_t column) {
            const std::string_view text = record.texts[column];
            // An ISO date still here has a year the format cannot hold,
            // said already.
            const bool date = column == kMiLastDate || column == kMiNextDate;
            if (text.empty() || (date && ParseIsoDate(text))) return;
            if (date && !ParseDateExactly(mask, text).valid)
                Refuse(record, MaintenanceColumnName(column), ImportReason::kBadDate,
                       {QuotedText(text), QuotedText(mask)});
            else if (column == kMiInterval && !WholeNumber(text))
                Refuse(record, MaintenanceColumnName(column), ImportReason::kNotWholeNumber,
                       {QuotedText(text)});
            else
                CheckStoredText(record, column, kMaintenanceColumns, errors());
        });
        return errors().size() == before;
    }

    std::optional<std::size_t> FindCardSetByNames(const RecordTexts& record) {
        const bool has_area = RequireText(record, kMiArea, kMaintenanceColumns, errors());
        if (!RequireText(record, kMiItem, kMaintenanceColumns, errors()) || !has_area)
            return std::nullopt;
        const std::string_view area = record.texts[kMiArea];
        const std::string_view item = record.texts[kMiItem];
        const std::string_view code = record.texts[kMiCode];
        const auto found = sets_.find(CardSetKey(area, item));
        std::vector<std::size_t> matches;
        if (found != sets_.end())
            for (std::size_t i : found->second)
                if (code.empty() || data_.inventory()[i].inventory_code == code)
                    matches.push_back(i);
        if (matches.size() == 1) return matches.front();
        if (matches.empty() && code.empty())
            Refuse(record, "-", ImportReason::kNoCardSet, {QuotedText(area), QuotedText(item)});
        else if (matches.empty())
            Refuse(record, MaintenanceColumnName(kMiCode), ImportReason::kNoCardSetWithCode,
                   {QuotedText(area), QuotedText(item), QuotedText(code)});
        else
            Refuse(record, "-", ImportReason::kSeveralCardSets,
                   {std::to_string(matches.size()), QuotedText(area), QuotedText(item),
                    CodesOf(matches)});
        return std::nullopt;
    }

    // In an update the code names the card set; the area and item, when
    // given, must be its own.
    std::optional<std::size_t> FindCardSetByCode(const RecordTexts& record) {
        if (!RequireText(record, kMiCode, kMaintenanceColumns, errors())) return std::nullopt;
        const std::string_view code = record.texts[kMiCode];
        const std::optional<std::size_t> set = codes_.InList(code);
        if (!set) {
            Refuse(record, MaintenanceColumnName(kMiCode), ImportReason::kNoCardSetWithThisCode,
                   {QuotedText(code)});
            CheckKeyLostZeros(record, kMiCode, kMaintenanceColumns, codes_, false, plan_.summary);
            return std::nullopt;
        }
        if (*set == ImportCodes::kSeveral) {
            errors().push_back(SeveralSetsError(data_, code, record.line));
            return std::nullopt;
        }
        const InventoryCard& card = data_.inventory()[*set];
        const std::string_view area = record.texts[kMiArea];
        const std::string_view item = record.texts[kMiItem];
        if (!area.empty() && card.area != area)
            Refuse(record, MaintenanceColumnName(kMiArea), ImportReason::kNotTheSetsArea,
                   {QuotedText(code), QuotedText(card.area), QuotedText(area)});
        if (!item.empty() && card.item != item)
            Refuse(record, MaintenanceColumnName(kMiItem), ImportReason::kNotTheSetsItem,
                   {QuotedText(code), QuotedText(card.item), QuotedText(item)});
        return set;
    }

    std::string CodesOf(const std::vector<std::size_t>& sets) const {
        std::string codes;
        for (std::size_t i : sets)
            codes += (codes.empty() ? "" : ", ") + QuotedText(data_.inventory()[i].inventory_code);
        return codes;
    }

    // Row 1 to 5 when given (0-4 returned); nothing when left out.
    std::optional<std::size_t> GivenRow(const RecordTexts& record) {
        const std::string_view text = record.texts[kMiRow];
        if (text.empty()) return std::nullopt;
        if (text.size() == 1 && text[0] >= '1' && text[0] < '1' + static_cast<int>(kCardRows))
            return static_cast<std::size_t>(text[0] - '1');
        Refuse(record, MaintenanceColumnName(kMiRow), ImportReason::kBadRow, {QuotedText(text)});
        return std::nullopt;
    }

    PlannedCard& Planned(std::size_t set) {
        auto [at, fresh] = planned_.try_emplace(set);
        if (fresh && set < data_.maintenance().size())
            at->second.rows = data_.maintenance()[set].rows;
        return at->second;
    }

    static std::optional<std::size_t> FirstEmptyRow(const PlannedCard& card) {
        for (std::size_t k = 0; k < kCardRows; ++k)
            if (card.written_on[k] == 0 && EmptyRow(card.rows[k])) return k;
        return std::nullopt;
    }

    void Refuse(const RecordTexts& record, std::string column, ImportReason reason,
                std::initializer_list<std::string_view> values) {
        errors().push_back({record.line, std::move(column), ImportReasonText(reason, values)});
    }

    const DataSet& data_;
    const ImportFileFacts& file_;
    const bool update_;
    const bool strict_;
    ImportPlan& plan_;
    ImportCodes codes_;
    std::unordered_map<std::string, std::vector<std::size_t>> sets_;
    std::unordered_map<std::size_t, PlannedCard> planned_;
    std::deque<std::string> dates_;  // ISO dates in the set's format, which records refer to
};

}  // namespace

ImportPlan PlanImport(const DataSet& data, ImportKind kind, std::string_view csv,
                      const ImportOptions& options) {
    ImportInput input(csv);
    return PlanImport(data, kind, input, options);
}

ImportPlan PlanImport(const DataSet& data, ImportKind kind, ImportInput& csv,
                      const ImportOptions& options) {
    ImportPlan plan;
    plan.summary.mode = options.reading.mode;
    const bool inventory = kind == ImportKind::kInventory;
    const std::span<const ImportColumn> columns =
        inventory ? std::span<const ImportColumn>(kInventoryColumns)
                  : std::span<const ImportColumn>(kMaintenanceColumns);
    ImportFileReader reader(csv, columns, options.reading);
    if (reader.facts().header_ok && inventory) {
        InventoryPlanner planner(data, reader.facts(), options, plan);
        PlanRecords(reader, plan.summary, planner);
        planner.Finish();
    } else if (reader.facts().header_ok) {
        MaintenancePlanner planner(data, reader.facts(), options, plan);
        PlanRecords(reader, plan.summary, planner);
    }
    TakeFileFacts(reader, plan.summary);
    return plan;
}

namespace {

// A changed area or item goes with the card set's maintenance and repair
// cards, which name it too.
template <class Card>
Card Renamed(Card card, const InventoryCard& inventory) {
    card.area = inventory.area;
    card.item = inventory.item;
    return card;
}

}  // namespace

void ApplyImport(DataSet& data, const ImportPlan& plan) {
    if (!plan.ok()) return;
    for (const std::string& area : plan.areas_to_add) data.AddArea(area);
    ForEachUpdatedCard(plan.card_updates, [&](std::size_t position, auto first, auto last) {
        const auto set = static_cast<std::ptrdiff_t>(position);
        bool renamed = false;
        for (auto field = first; field != last; ++field) {
            data.SetInventoryField(set, kInventoryFields[field->column].member, field->text);
            renamed = renamed || field->column == kInvArea || field->column == kInvItem;
        }
        if (!renamed) return;
        const InventoryCard& card = data.inventory()[position];
        if (position < data.maintenance().size())
            data.ReplaceMaintenanceCard(set, Renamed(data.maintenance()[position], card));
        if (position < data.repairs().size())
            data.ReplaceRepairCard(set, Renamed(data.repairs()[position], card));
    });
    for (const InventoryCard& card : plan.card_sets)
        data.AddCardSet(card, MaintenanceCard{.area = card.area, .item = card.item},
                        RepairCard{.area = card.area, .item = card.item});
    for (const ImportPlan::RowChange& change : plan.rows)
        data.SetMaintenanceRow(static_cast<std::ptrdiff_t>(change.card_set), change.row,
                               change.action);
}

}  // namespace zore::maint
