#include "maintenance/listings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "common/files/byte_sink.h"
#include "common/listings/selection_list.h"
#include "common/program/file_commands.h"
#include "maintenance/strings.h"

namespace zore::maint {

std::optional<int> ReadDaysAhead(std::string_view text) {
    // Four digits hold the largest horizon; more would only be leading zeros.
    constexpr std::size_t kMostDigits = 4;
    if (text.empty() || text.size() > kMostDigits) return std::nullopt;
    int days = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        days = days * 10 + (c - '0');
    }
    if (days < kMinDaysAhead || days > kMaxDaysAhead) return std::nullopt;
    return days;
}

const RowList& ListingModel::Rows(std::string_view area) const {
    return RowsFor(by_area_.At(data_.version()), area, [&] {
        return OrderByName(data_.inventory(), &InventoryCard::item,
                           [area](const InventoryCard& card) { return card.area == area; });
    });
}

const MaintenanceCard& MaintenanceOf(const DataSet& data, std::size_t i) {
    static const MaintenanceCard kEmpty;
    return i < data.maintenance().size() ? data.maintenance()[i] : kEmpty;
}

const RepairCard& RepairsOf(const DataSet& data, std::size_t i) {
    static const RepairCard kEmpty;
    return i < data.repairs().size() ? data.repairs()[i] : kEmpty;
}

// --- Rules -----------------------------------------------------------------

namespace {

template <class Row, std::size_t N>
std::size_t RowsUpToLast(const std::array<Row, N>& rows, FieldText Row::*field) {
    for (std::size_t k = N; k > 0; --k)
        if (!(rows[k - 1].*field).empty()) return k;
    return 0;
}

}  // namespace

namespace {

// The rules below read dates with a DateReader, or with a
// RememberingDateReader over many cards.
template <class Reader>
Due DueOf(const MaintenanceAction& row, Reader& dates, DayNumber today, int days_ahead) {
    if (row.next_date.empty()) return Due::kNo;
    // An unreadable date gives kNoDate, which lies before every real day.
    const DayNumber due_day = dates.DayOf(row.next_date);
    // In 64 bits: any horizon a caller passes is safe to add.
    if (due_day > std::int64_t{today} + days_ahead) return Due::kNo;
    return due_day < today ? Due::kOverdue : Due::kDue;
}

template <class Reader>
bool HasDueRow(const MaintenanceCard& card, Reader& dates, DayNumber today, int days_ahead) {
    return std::any_of(card.rows.begin(), card.rows.end(), [&](const MaintenanceAction& row) {
        return DueOf(row, dates, today, days_ahead) != Due::kNo;
    });
}

using DueRows = std::array<Due, kCardRows>;

template <class Reader>
DueRows DueStates(const MaintenanceCard& card, Reader& dates, DayNumber today, int days_ahead) {
    DueRows due{};
    for (std::size_t k = 0; k < kCardRows; ++k)
        due[k] = DueOf(card.rows[k], dates, today, days_ahead);
    return due;
}

bool NoneDue(const DueRows& due) {
    return std::all_of(due.begin(), due.end(), [](Due d) { return d == Due::kNo; });
}

}  // namespace

Due DueState(const MaintenanceAction& row, RememberingDateReader& dates, DayNumber today,
             int days_ahead) {
    return DueOf(row, dates, today, days_ahead);
}

Due DueState(const MaintenanceAction& row, std::string_view date_mask, DayNumber today,
             int days_ahead) {
    const DateReader dates(date_mask);
    return DueOf(row, dates, today, days_ahead);
}

bool HasDueRow(const MaintenanceCard& card, std::string_view date_mask, DayNumber today,
               int days_ahead) {
    const DateReader dates(date_mask);
    return HasDueRow(card, dates, today, days_ahead);
}

std::size_t RowsUpToLastAction(const MaintenanceCard& card) {
    return RowsUpToLast(card.rows, &MaintenanceAction::action);
}

std::size_t RowsUpToLastProblem(const RepairCard& card) {
    return RowsUpToLast(card.rows, &RepairRow::problem);
}

std::size_t RowsUpToLastRepairDate(const RepairCard& card) {
    return RowsUpToLast(card.rows, &RepairRow::date);
}

// --- Report text -------------------------------------------------------------

namespace {

// Inventory lines: the code ends in column 45, amounts fill 9 columns each.
constexpr std::ptrdiff_t kItemAndCodeWidth = 45;
constexpr RightAlignedField<InventoryCard> kAmounts[] = {
    {&InventoryCard::price, 9},
    {&InventoryCard::annual_depreciation, 9},
    {&InventoryCard::present_value, 9},
};
// Maintenance rows: the action from column 21, the last date from column 60.
constexpr std::ptrdiff_t kActionIndent = 20;
constexpr std::ptrdiff_t kActionWidth = 39;
constexpr std::string_view kDateGap = "  ";
// Repair rows: the problem from column 11, the action taken from column 47.
constexpr std::ptrdiff_t kRepairDateWidth = 10;
constexpr std::ptrdiff_t kProblemWidth = 36;
constexpr std::string_view kNoProblemText = "No problem on record";
// Room made for the text up front, so that a long listing is not copied as
// it grows: a heading (the card sets' lines: each kind's card_bytes).
constexpr std::size_t kHeadingBytes = 5 * 82;

void AppendKindHeading(std::string& out, const ListingKindInfo& info, std::string_view area,
                       std::string_view date) {
    AppendHeading(
        out, {info.text_title, area, info.area_width, date, info.text_legend, info.text_heads});
}

// The line is made blank at its whole length first and its texts copied
// in: a listing holds many thousands of these lines.
void AppendActionLine(std::string& out, const MaintenanceAction& row, bool overdue) {
    const std::string_view action = row.action, last = row.last_date, next = row.next_date;
    const auto room = static_cast<std::size_t>(kActionWidth - (overdue ? 1 : 0));
    constexpr auto kIndent = static_cast<std::size_t>(kActionIndent);
    const std::size_t action_end = kIndent + std::max(action.size(), room);
    const std::size_t last_at = action_end + (overdue ? 1 : 0);
    const std::size_t next_at = last_at + last.size() + kDateGap.size();
    const std::size_t start = out.size();
    out.append(next_at + next.size() + kLineEnd.size(), ' ');
    char* line = out.data() + start;
    action.copy(line + kIndent, action.size());
    if (overdue) line[action_end] = '*';
    last.copy(line + last_at, last.size());
    next.copy(line + next_at, next.size());
    kLineEnd.copy(line + next_at + next.size(), kLineEnd.size());
}

void AppendToDoLinesOf(std::string& out, std::string_view item, const MaintenanceCard& card,
                       RememberingDateReader& dates, DayNumber today, int days_ahead) {
    const DueRows due = DueStates(card, dates, today, days_ahead);
    if (NoneDue(due)) return;
    AppendLine(out, item);
    for (std::size_t k = 0; k < kCardRows; ++k)
        if (due[k] != Due::kNo) AppendActionLine(out, card.rows[k], due[k] == Due::kOverdue);
}

}  // namespace

void AppendInventoryLines(std::string& out, const DataSet& data, std::uint32_t i,
                          const ListingDay&) {
    const InventoryCard& card = data.inventory()[i];
    AppendSpread(out, card.item, card.inventory_code, kItemAndCodeWidth);
    out += ' ';
    out += card.year_purchased;
    AppendRightAlignedFields(out, card, kAmounts);
    EndLine(out);
}

void AppendMaintenanceLines(std::string& out, const DataSet& data, std::uint32_t i,
                            const ListingDay&) {
    const MaintenanceCard& card = MaintenanceOf(data, i);
    AppendLine(out, data.inventory()[i].item);
    // The text shows the first row even when no row has an action.
    const std::size_t shown = std::max<std::size_t>(1, RowsUpToLastAction(card));
    for (std::size_t k = 0; k < shown; ++k) AppendActionLine(out, card.rows[k], false);
}

void AppendRepairLines(std::string& out, const DataSet& data, std::uint32_t i, const ListingDay&) {
    const RepairCard& card = RepairsOf(data, i);
    AppendLine(out, data.inventory()[i].item);
    const std::size_t shown = RowsUpToLastProblem(card);
    if (shown == 0) {
        AppendSpaces(out, kRepairDateWidth);
        AppendLine(out, kNoProblemText);
    }
    for (std::size_t k = 0; k < shown; ++k) {
        const RepairRow& row = card.rows[k];
        AppendLeftAligned(out, row.date, kRepairDateWidth);
        AppendLeftAligned(out, row.problem, kProblemWidth);
        AppendLine(out, row.action_taken);
    }
    EndLine(out);
}

void AppendToDoLines(std::string& out, const DataSet& data, std::uint32_t i,
                     const ListingDay& day) {
    AppendToDoLinesOf(out, data.inventory()[i].item, MaintenanceOf(data, i), day.dates, day.today,
                      day.days_ahead);
}

std::string ReportText(ListingModel& model, KindFlags kinds, std::string_view area, DayNumber today,
                       int days_ahead) {
    return ReportTextOfRows(model.data(), kinds, area, model.Rows(area), today, days_ahead);
}

std::string ReportTextOfRows(const DataSet& data, KindFlags kinds, std::string_view area,
                             const RowList& rows, DayNumber today, int days_ahead) {
    const std::string date = DayNumberToText(data.date_mask(), today);
    std::string out;
    std::size_t expected = 0;
    for (const auto& info : kListingKinds)
        if (kinds.test(FlagOf(info.kind)))
            expected += kHeadingBytes + rows.size() * info.card_bytes;
    out.reserve(expected);
    for (const auto& info : kListingKinds)
        if (kinds.test(FlagOf(info.kind))) AppendKindHeading(out, info, area, date);
    RememberingDateReader dates(data.date_mask());
    const ListingDay day{dates, today, days_ahead};
    AppendCardsInListOrder(out, rows, [&](std::string& lines, std::uint32_t i) {
        for (const auto& info : kListingKinds)
            if (kinds.test(FlagOf(info.kind))) info.text_lines(lines, data, i, day);
    });
    return out;
}

ReportOutcome PrintOrFileListing(Port& port, ListingModel& model, ListingKind kind,
                                 std::string_view area, ReportTarget target,
                                 const std::string& temp_path, int days_ahead) {
    const std::string text = ReportText(model, FlagsOf(kind), area, Today(), days_ahead);
    return zore::PrintOrFileListing(
        port, text,
        {target, InfoOf(kind).pattern, StringMessage(kFileExists), temp_path,
         StartPathFor(model.data(), ""), model.data().data_set_path()});
}

// --- All areas ---------------------------------------------------------------------

namespace {

constexpr std::uint32_t kNoArea = UINT32_MAX;

// The areas of the list and those only cards name, numbered as they are met,
// the list's first: one look-up per card, in list order as the cards lie in
// memory.
struct AreaNumbers {
    std::vector<std::string_view> names;  // by number
    std::vector<std::uint32_t> order;     // the numbers in the order of AllAreas
    std::vector<std::uint32_t> of_card;   // kNoArea for a card without an area
};

AreaNumbers NumberAreas(const DataSet& data) {
    AreaNumbers areas;
    std::unordered_map<std::string_view, std::uint32_t> number;
    const auto add = [&](std::string_view name) {
        const auto [at, added] =
            number.try_emplace(name, static_cast<std::uint32_t>(areas.names.size()));
        if (added) areas.names.push_back(name);
        return at->second;
    };
    for (const std::string& name : data.areas().names.texts) add(name);
    const std::size_t listed = areas.names.size();
    const auto& cards = data.inventory();
    areas.of_card.assign(cards.size(), kNoArea);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::string_view area = cards[i].area.view();
        // A card without an area is in no listing, unless the list names "".
        if (!area.empty() || number.contains(area)) areas.of_card[i] = add(area);
    }
    // The areas only cards name follow the list's, ordered by their bytes
    // (unsigned, as std::string_view compares them).
    areas.order.resize(areas.names.size());
    std::iota(areas.order.begin(), areas.order.end(), 0);
    std::sort(areas.order.begin() + static_cast<std::ptrdiff_t>(listed), areas.order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return areas.names[a] < areas.names[b]; });
    return areas;
}

}  // namespace

std::vector<std::string> AllAreas(const DataSet& data) {
    const AreaNumbers areas = NumberAreas(data);
    std::vector<std::string> names;
    for (const std::uint32_t a : areas.order) names.emplace_back(areas.names[a]);
    return names;
}

namespace {

// Every card set with an area, by area in the order of AllAreas, each
// area's in listing order. Areas that only the list names have no rows.
std::vector<AreaRows> CardsByArea(const DataSet& data) {
    AreaNumbers areas = NumberAreas(data);
    // One sort by name for all cards; taking them by area in that order keeps
    // each area's listing order.
    std::vector<RowList> by_area(areas.names.size());
    for (const std::uint32_t i : OrderByName(data.inventory(), &InventoryCard::item,
                                             [](const InventoryCard&) { return true; }))
        if (areas.of_card[i] != kNoArea) by_area[areas.of_card[i]].push_back(i);
    std::vector<AreaRows> rows;
    for (const std::uint32_t a : areas.order)
        if (!by_area[a].empty()) rows.push_back({areas.names[a], std::move(by_area[a])});
    return rows;
}

// The rows `keep` takes; areas left with none are dropped.
template <class Keep>
std::vector<AreaRows> KeptRows(std::vector<AreaRows> areas, Keep keep) {
    std::vector<AreaRows> kept;
    for (AreaRows& area : areas) {
        std::erase_if(area.rows, [&](std::uint32_t i) { return !keep(i); });
        if (!area.rows.empty()) kept.push_back(std::move(area));
    }
    return kept;
}

}  // namespace

std::vector<AreaRows> DueRowsByArea(const DataSet& data, DayNumber today, int days_ahead) {
    RememberingDateReader dates(data.date_mask());
    return KeptRows(CardsByArea(data), [&](std::uint32_t i) {
        return HasDueRow(MaintenanceOf(data, i), dates, today, days_ahead);
    });
}

void WriteAllAreasToDo(const DataSet& data, DayNumber today, int days_ahead, ByteSink& sink) {
    // Each card's lines are made once, in list order as the cards lie in
    // memory (a card without a due job has none), and handed on in listing
    // order afterwards (see AppendCardsInListOrder).
    const std::size_t count = data.card_set_count();
    RememberingDateReader dates(data.date_mask());
    std::string lines;
    lines.reserve(count * InfoOf(ListingKind::kToDo).card_bytes);
    std::vector<std::size_t> start(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        start[i] = lines.size();
        AppendToDoLinesOf(lines, data.inventory()[i].item, MaintenanceOf(data, i), dates, today,
                          days_ahead);
    }
    start[count] = lines.size();
    const std::vector<AreaRows> due = KeptRows(
        CardsByArea(data), [&](std::uint32_t i) { return i < count && start[i + 1] > start[i]; });
    const std::string date = DayNumberToText(data.date_mask(), today);
    // The lines are held whole already: larger chunks mean fewer calls to
    // write(2), which cost more than the memory they would save.
    constexpr std::size_t kChunk = 1024 * 1024;
    ChunkBuffer out(sink, kChunk);
    std::string heading;
    for (const AreaRows& area : due) {
        heading.clear();
        AppendKindHeading(heading, InfoOf(ListingKind::kToDo), area.area, date);
        out.Append(heading);
        for (const std::uint32_t i : area.rows) {
            out.Append(std::string_view(lines).substr(start[i], start[i + 1] - start[i]));
            out.RecordDone();
        }
    }
    out.Flush();
}

std::string AllAreasToDoText(const DataSet& data, DayNumber today, int days_ahead) {
    StringSink text;
    WriteAllAreasToDo(data, today, days_ahead, text);
    return text.Take();
}

ReportOutcome PrintOrFileAllAreas(Port& port, const DataSet& data, ReportTarget target,
                                  int days_ahead, const std::string& temp_path) {
    const std::string text = AllAreasToDoText(data, Today(), days_ahead);
    return zore::PrintOrFileListing(
        port, text,
        {target, InfoOf(ListingKind::kToDo).pattern, StringMessage(kFileExists), temp_path,
         StartPathFor(data, ""), data.data_set_path()});
}

// --- Report window lines -------------------------------------------------------

namespace {

void AddRowLines(std::vector<ScreenLine>& lines, std::uint32_t card, ListingKind kind,
                 std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
        lines.push_back({card, kind, LineRole::kRow, static_cast<std::uint8_t>(k)});
}

// Whether the card set at position j of `rows` shares its item name with
// a neighbour: the rows are ordered by name, so equal names lie together.
bool SharesName(const DataSet& data, const RowList& rows, std::size_t j) {
    const FieldText& name = data.inventory()[rows[j]].item;
    return (j > 0 && data.inventory()[rows[j - 1]].item == name) ||
           (j + 1 < rows.size() && data.inventory()[rows[j + 1]].item == name);
}

// Appends the lines of the card sets `rows` for the kinds set in `kinds`.
void AddCardSetLines(std::vector<ScreenLine>& lines, const DataSet& data, KindFlags kinds,
                     const RowList& rows, DayNumber today, int days_ahead) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const std::size_t first = lines.size();
        for (const auto& info : kListingKinds)
            if (kinds.test(FlagOf(info.kind)))
                info.body_lines(lines, data, rows[j], today, days_ahead);
        if (first == lines.size() || !SharesName(data, rows, j)) continue;
        for (std::size_t k = first; k < lines.size(); ++k)
            lines[k].shared_name = lines[k].role == LineRole::kItem;
    }
}

}  // namespace

void AddInventoryLines(std::vector<ScreenLine>& lines, const DataSet&, std::uint32_t i, DayNumber,
                       int) {
    lines.push_back({i, ListingKind::kInventory});
}

void AddMaintenanceLines(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i,
                         DayNumber, int) {
    lines.push_back({i, ListingKind::kMaintenance});
    AddRowLines(lines, i, ListingKind::kMaintenance, RowsUpToLastAction(MaintenanceOf(data, i)));
}

void AddRepairLines(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i, DayNumber,
                    int) {
    lines.push_back({i, ListingKind::kRepairs});
    const std::size_t shown = RowsUpToLastRepairDate(RepairsOf(data, i));
    AddRowLines(lines, i, ListingKind::kRepairs, shown);
    lines.push_back(
        {i, ListingKind::kRepairs, shown == 0 ? LineRole::kNoProblems : LineRole::kBlank});
}

void AddToDoLines(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i,
                  DayNumber today, int days_ahead) {
    const MaintenanceCard& card = MaintenanceOf(data, i);
    const DateReader dates(data.date_mask());
    const DueRows due = DueStates(card, dates, today, days_ahead);
    if (NoneDue(due)) return;
    lines.push_back({i, ListingKind::kToDo});
    for (std::size_t k = 0; k < kCardRows; ++k)
        if (due[k] != Due::kNo)
            lines.push_back({i, ListingKind::kToDo, LineRole::kRow, static_cast<std::uint8_t>(k),
                             due[k] == Due::kOverdue});
}

std::vector<ScreenLine> ScreenLines(ListingModel& model, KindFlags kinds, std::string_view area,
                                    DayNumber today, int days_ahead) {
    std::vector<ScreenLine> lines;
    if (kinds.none()) return lines;
    AddCardSetLines(lines, model.data(), kinds, model.Rows(area), today, days_ahead);
    return lines;
}

std::vector<ScreenLine> AllAreasScreenLines(const DataSet& data, DayNumber today, int days_ahead) {
    std::vector<ScreenLine> lines;
    for (const AreaRows& area : DueRowsByArea(data, today, days_ahead)) {
        lines.push_back({area.rows.front(), ListingKind::kToDo, LineRole::kArea});
        AddCardSetLines(lines, data, FlagsOf(ListingKind::kToDo), area.rows, today, days_ahead);
    }
    return lines;
}

// --- Cells -------------------------------------------------------------------------

namespace {

const MaintenanceAction& ActionOf(const DataSet& data, const ScreenLine& line) {
    return MaintenanceOf(data, line.card).rows[line.row];
}

const RepairRow& RepairOf(const DataSet& data, const ScreenLine& line) {
    return RepairsOf(data, line.card).rows[line.row];
}

}  // namespace

std::string_view ItemCell(const DataSet& data, const ScreenLine& line, std::string& scratch) {
    const InventoryCard& card = data.inventory()[line.card];
    if (!line.shared_name) return card.item.view();
    scratch = EntryWithCode(card.item, card.inventory_code);
    return scratch;
}

std::string_view ActionCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return ActionOf(data, line).action.view();
}

std::string_view LastDateCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return ActionOf(data, line).last_date.view();
}

std::string_view NextDateCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return ActionOf(data, line).next_date.view();
}

std::string_view OverdueCell(const DataSet&, const ScreenLine& line, std::string&) {
    return line.overdue ? "*" : "";
}

std::string_view RepairDateCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return RepairOf(data, line).date.view();
}

std::string_view ProblemCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return RepairOf(data, line).problem.view();
}

std::string_view ActionTakenCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return RepairOf(data, line).action_taken.view();
}

std::string_view DownHoursCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return RepairOf(data, line).down_hours.view();
}

}  // namespace zore::maint
