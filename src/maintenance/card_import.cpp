// Importing inventory cards and maintenance rows from CSV: each record is
// checked as the New inventory card dialog and the maintenance card check a
// card, every fault is listed, and the plan is applied only when there is none.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "common/dates.h"
#include "maintenance/card_exchange.h"
#include "maintenance/card_rules.h"
#include "maintenance/jobs_done.h"

namespace zore::maint {

namespace {

// --- Inventory cards -----------------------------------------------------------------

constexpr auto kInventoryColumns = ImportColumnsOf(kInventoryFields, kRequiredInventoryFields);

// Gives an inventory field's column name as the text that error entries use to point at a column.
std::string ColumnName(InventoryColumn field) {
    return std::string(kInventoryFields[field].name);
}

// The card lists grow together.
std::size_t RoomForCardSets(const DataSet& data) {
    // Each imported inventory card adds one card to all three lists, so the free room is the
    // smallest of the three: rooms of 10, 4 and 7 allow 4 new card sets.
    return std::min({data.inventory().Room(), data.maintenance().Room(), data.repairs().Room()});
}

// The area of a new card: one of the list, or one to add when allowed.
void CheckArea(const std::string& area, std::size_t line, const DataSet& data,
               const ImportOptions& options, ImportPlan& plan, std::vector<std::size_t>& lines) {
    // An area too long for its field is refused for that alone.
    if (area.empty() || area.size() > kInventoryFields[kInvArea].width) return;
    // A known area needs nothing more. Empty and over-long areas have already returned above, so
    // this check adds no fault for them.
    if (data.areas().names.Contains(area)) return;
    // Without permission to add areas, an unknown area is a fault on this line's area column.
    if (!options.add_areas) {
        plan.summary.errors.push_back(
            {line, ColumnName(kInvArea),
             ImportReasonText(ImportReason::kUnknownArea, {QuotedText(area)})});
        return;
    }
    // A new area named by several records is planned once, and only the first of those lines is
    // kept. Three records naming the same new area therefore count as one area in the room check.
    const auto& adding = plan.areas_to_add;
    if (std::find(adding.begin(), adding.end(), area) != adding.end()) return;
    plan.areas_to_add.push_back(area);
    lines.push_back(line);
}

// A card is planned for each readable record even when the record has faults. Those faults stay in
// the summary's errors, beside the planned card.
void PlanInventory(const DataSet& data, const ImportFile& file, const ImportOptions& options,
                   ImportPlan& plan) {
    std::vector<ImportError>& errors = plan.summary.errors;
    // Claim returns a fault to list when the code cannot be taken. Records without a code never
    // call it, so cards without a code never clash.
    ImportCodes codes(data.inventory(), &InventoryCard::inventory_code);
    std::vector<std::size_t> card_lines, area_lines;
    for (const ImportRecord& record : file.records) {
        // Unreadable records are skipped here; their faults were listed when the file was read.
        if (!record.readable) continue;
        InventoryCard card = CardOfRecord(kInventoryFields, record);
        RequireTexts(record, kRequiredInventoryFields, kInventoryColumns, errors);
        CheckArea(record.texts[kInvArea], record.line, data, options, plan, area_lines);
        const std::string& code = record.texts[kInvCode];
        if (!code.empty())
            if (auto taken = codes.Claim(code, record.line, ColumnName(kInvCode)))
                errors.push_back(std::move(*taken));
        plan.card_sets.push_back(std::move(card));
        card_lines.push_back(record.line);
    }
    // Room is checked once, after all records: card_lines holds one line per planned card, and
    // area_lines one per new area.
    CheckRoom(RoomForCardSets(data), card_lines, ImportReason::kNoRoomForCardSets, errors);
    CheckRoom(data.areas().names.texts.Room(), area_lines, ImportReason::kNoRoomForAreas, errors);
    plan.summary.cards_added = plan.card_sets.size();
    plan.summary.areas_added = plan.areas_to_add;
}

// --- Maintenance rows ------------------------------------------------------------------

// The card set is named by its inventory card's area and item, and by its
// code where several have them; `row` chooses the row, else the first empty.
enum MaintenanceImportColumn : std::size_t { kMiArea, kMiItem, kMiCode, kMiRow, kMiFirstField };

// The four columns naming the set and row come first, then one per maintenance action field, with
// that field's width. Area and item are the only required columns.
constexpr std::array<ImportColumn, kMiFirstField + kRowFieldCount> MaintenanceImportColumns() {
    std::array<ImportColumn, kMiFirstField + kRowFieldCount> columns{{
        {kInventoryFields[kInvArea].name, 0, true},
        {kInventoryFields[kInvItem].name, 0, true},
        {kInventoryFields[kInvCode].name, 0, false},
        {"row", 0, false},
    }};
    for (std::size_t f = 0; f < kRowFieldCount; ++f)
        columns[kMiFirstField + f] = {kMaintenanceActionFields[f].name,
                                      kMaintenanceActionFields[f].width, false};
    return columns;
}
constexpr auto kMaintenanceColumns = MaintenanceImportColumns();

std::string MaintenanceColumnName(std::size_t column) {
    return std::string(kMaintenanceColumns[column].name);
}

// Area and item are joined with a NUL byte so that different splits give different keys: "ab" with
// "c" and "a" with "bc" do not collide.
std::string CardSetKey(std::string_view area, std::string_view item) {
    std::string key(area);
    key += '\0';
    key += item;
    return key;
}

// A row is empty only when every maintenance action field is empty.
bool EmptyRow(const MaintenanceAction& row) {
    for (const auto& f : kMaintenanceActionFields)
        if (!(row.*f.member).empty()) return false;
    return true;
}

// The rows of one card as the file leaves them so far, and which of them an
// earlier record wrote.
struct PlannedCard {
    std::array<MaintenanceAction, kCardRows> rows;
    // Rows marked here are never chosen as the first empty row, even when a record left all their
    // texts empty.
    std::array<bool, kCardRows> written{};
};

class MaintenancePlanner {
  public:
    // Existing card sets are indexed by area and item. Several may share one key; FindCardSet
    // tells them apart by code.
    MaintenancePlanner(const DataSet& data, ImportPlan& plan) : data_(data), plan_(plan) {
        for (std::size_t i = 0; i < data.inventory().size(); ++i) {
            const InventoryCard& card = data.inventory()[i];
            sets_[CardSetKey(card.area, card.item)].push_back(i);
        }
    }

    void Plan(const ImportRecord& record) {
        // A record is placed only if none of its checks added a fault. Every check still runs, so
        // each of its faults is listed.
        const std::size_t errors_before = errors().size();
        const bool has_area = RequireText(record, kMiArea, kMaintenanceColumns, errors());
        // Item is checked even when area is missing, so a record lacking both gets two faults.
        const bool named = RequireText(record, kMiItem, kMaintenanceColumns, errors()) && has_area;
        const std::optional<std::size_t> set = named ? FindCardSet(record) : std::nullopt;
        const std::optional<std::size_t> row = GivenRow(record);
        MaintenanceAction action = Action(record);
        // Action runs even when no card set was found, so the record's date faults are listed as
        // well.
        if (set && errors().size() == errors_before) Place(record, *set, row, std::move(action));
    }

  private:
    // Into the row given, or the first empty one of the card as the file
    // leaves it so far.
    void Place(const ImportRecord& record, std::size_t set, std::optional<std::size_t> row,
               MaintenanceAction action) {
        PlannedCard& card = Planned(set);
        // A given row is used even when it already holds data or an earlier record wrote it. Both
        // changes are then planned, and the later one is applied last.
        const std::optional<std::size_t> k = row ? row : FirstEmptyRow(card);
        if (!k) {
            errors().push_back(
                {record.line, "-",
                 ImportReasonText(ImportReason::kNoEmptyRow, {QuotedText(record.texts[kMiItem])})});
            return;
        }
        // Updating the planned copy makes later records of the same set see this row as taken.
        card.rows[*k] = action;
        card.written[*k] = true;
        plan_.rows.push_back({set, *k, std::move(action)});
    }

    std::vector<ImportError>& errors() { return plan_.summary.errors; }

    std::optional<std::size_t> FindCardSet(const ImportRecord& record) {
        const std::string& area = record.texts[kMiArea];
        const std::string& item = record.texts[kMiItem];
        const std::string& code = record.texts[kMiCode];
        // Example: two sets with area "A" and item "Pump" and codes "P1" and "P2". An empty code
        // matches both and lists both codes; code "P3" matches none and faults the code column.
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

    std::string CodesOf(const std::vector<std::size_t>& sets) const {
        std::string codes;
        for (std::size_t i : sets)
            codes += (codes.empty() ? "" : ", ") + QuotedText(data_.inventory()[i].inventory_code);
        return codes;
    }

    // Row 1 to 5 when given (0-4 returned); nothing when left out.
    std::optional<std::size_t> GivenRow(const ImportRecord& record) {
        const std::string& text = record.texts[kMiRow];
        if (text.empty()) return std::nullopt;
        // Only a single digit from 1 to kCardRows is accepted: "3" gives 2, while "05", " 1" and
        // "6" are refused.
        if (text.size() == 1 && text[0] >= '1' && text[0] < '1' + static_cast<int>(kCardRows))
            return static_cast<std::size_t>(text[0] - '1');
        Refuse(record, MaintenanceColumnName(kMiRow), ImportReason::kBadRow, {QuotedText(text)});
        // A refused row is not replaced by the first empty row; the fault it added keeps the
        // record from being placed at all.
        return std::nullopt;
    }

    // The row's texts; a last date must read in the set's date format, and
    // an empty next date follows from it as on the maintenance card.
    MaintenanceAction Action(const ImportRecord& record) {
        MaintenanceAction action;
        // Field texts are taken in order from the columns after the naming and row columns.
        for (std::size_t f = 0; f < kRowFieldCount; ++f)
            action.*kMaintenanceActionFields[f].member = record.texts[kMiFirstField + f];
        const std::string& mask = data_.date_mask();
        // With no last date, the next date is kept as given, neither checked nor derived.
        if (action.last_date.empty()) return action;
        if (!ParseDateText(mask, action.last_date).valid) {
            Refuse(record, MaintenanceColumnName(kMiFirstField + std::size_t{kLastDate}),
                   ImportReason::kBadDate, {QuotedText(action.last_date), QuotedText(mask)});
            // After a bad last date the next date is left as given; the fault already stops the
            // record from being placed.
            return action;
        }
        if (action.next_date.empty())
            action.next_date = NextDateText(mask, action.last_date, action.interval_days);
        return action;
    }

    PlannedCard& Planned(std::size_t set) {
        // The first use of a set copies its current maintenance rows; later records of that set
        // see the planned copy. A set beyond the maintenance list starts with empty rows.
        auto [at, fresh] = planned_.try_emplace(set);
        if (fresh && set < data_.maintenance().size())
            at->second.rows = data_.maintenance()[set].rows;
        return at->second;
    }

    static std::optional<std::size_t> FirstEmptyRow(const PlannedCard& card) {
        for (std::size_t k = 0; k < kCardRows; ++k)
            if (!card.written[k] && EmptyRow(card.rows[k])) return k;
        return std::nullopt;
    }

    void Refuse(const ImportRecord& record, std::string column, ImportReason reason,
                std::initializer_list<std::string_view> values) {
        errors().push_back({record.line, std::move(column), ImportReasonText(reason, values)});
    }

    const DataSet& data_;
    ImportPlan& plan_;
    std::unordered_map<std::string, std::vector<std::size_t>> sets_;
    std::unordered_map<std::size_t, PlannedCard> planned_;
};

void PlanMaintenance(const DataSet& data, const ImportFile& file, ImportPlan& plan) {
    MaintenancePlanner planner(data, plan);
    for (const ImportRecord& record : file.records)
        if (record.readable) planner.Plan(record);
    // Counts the planned changes, including several changes to the same row.
    plan.summary.rows_written = plan.rows.size();
}

}  // namespace

ImportPlan PlanImport(const DataSet& data, ImportKind kind, std::string_view csv,
                      const ImportOptions& options) {
    ImportPlan plan;
    const bool inventory = kind == ImportKind::kInventory;
    const std::span<const ImportColumn> columns =
        inventory ? std::span<const ImportColumn>(kInventoryColumns)
                  : std::span<const ImportColumn>(kMaintenanceColumns);
    // The reading faults start the error list, and the record count includes unreadable records.
    ImportFile file = ReadImportFile(csv, columns);
    plan.summary.errors = std::move(file.errors);
    plan.summary.records = file.records.size();
    // With a bad header, no record is planned and only the reading faults are reported.
    if (file.header_ok) {
        if (inventory)
            PlanInventory(data, file, options, plan);
        else
            PlanMaintenance(data, file, plan);
    }
    // Sorted once at the end, so reading and planning faults come out in one order.
    SortImportErrors(plan.summary.errors);
    return plan;
}

void ApplyImport(DataSet& data, const ImportPlan& plan) {
    // When the plan is not ok, the data is left untouched; nothing is applied in part.
    if (!plan.ok()) return;
    // Areas are added first, so each new card's area is already listed when its card set is added.
    for (const std::string& area : plan.areas_to_add) data.AddArea(area);
    // Each inventory card gets a maintenance card and a repair card with the same area and item,
    // so the three lists grow together.
    for (const InventoryCard& card : plan.card_sets)
        data.AddCardSet(card, MaintenanceCard{.area = card.area, .item = card.item},
                        RepairCard{.area = card.area, .item = card.item});
    // Row changes only name sets that existed when planning began, so sets appended above do not
    // shift them. Each change copies the card, sets one row and replaces the card; changes to one
    // card apply in file order.
    for (const ImportPlan::RowChange& change : plan.rows) {
        MaintenanceCard card = data.maintenance()[change.card_set];
        card.rows[change.row] = change.action;
        data.ReplaceMaintenanceCard(static_cast<std::ptrdiff_t>(change.card_set), std::move(card));
    }
}

}  // namespace zore::maint
