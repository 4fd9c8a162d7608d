// The maintenance program's records: the three cards of a card set and the
// type numbers under which they are stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/files/stream.h"
#include "common/records/shared_records.h"
#include "common/text/text_field.h"

namespace zore::maint {

inline constexpr std::size_t kCardRows = 5;

// Every field starts empty (the {} lets a card be written naming only the
// fields it fills, without a warning for the others).
struct MaintenanceAction {
    FieldText action{};
    FieldText interval_days{};
    FieldText last_date{};
    FieldText next_date{};
};

struct RepairRow {
    FieldText date{};
    FieldText problem{};
    FieldText action_taken{};
    FieldText down_hours{};
};

struct MaintenanceCard {
    static constexpr std::size_t kTextCount = 2 + 4 * kCardRows;
    FieldText area{};
    FieldText item{};
    std::array<MaintenanceAction, kCardRows> rows{};
};

struct RepairCard {
    static constexpr std::size_t kTextCount = 2 + 4 * kCardRows;
    FieldText area{};
    FieldText item{};
    std::array<RepairRow, kCardRows> rows{};
};

inline constexpr TextField<MaintenanceAction> kMaintenanceActionFields[] = {
    {"action", "Maintenance action", 22, &MaintenanceAction::action},
    {"interval_days", "Days", 3, &MaintenanceAction::interval_days},
    {"last_date", "Last", 8, &MaintenanceAction::last_date},
    {"next_date", "Next", 8, &MaintenanceAction::next_date},
};

inline constexpr TextField<RepairRow> kRepairRowFields[] = {
    {"date", "Date", 8, &RepairRow::date},
    {"problem", "Problem", 34, &RepairRow::problem},
    {"action_taken", "Action taken", 34, &RepairRow::action_taken},
    {"down_hours", "Down, hrs", 9, &RepairRow::down_hours},
};

inline constexpr std::size_t kRowFieldCount = std::size(kMaintenanceActionFields);
static_assert(std::size(kRepairRowFields) == kRowFieldCount);
inline constexpr std::size_t kRowColumnCount = kCardRows * kRowFieldCount;  // 20
static_assert(MaintenanceCard::kTextCount == 2 + kRowColumnCount);
static_assert(RepairCard::kTextCount == 2 + kRowColumnCount);

// Column of row k (0-based) and field f of a maintenance or repair card.
constexpr std::size_t RowColumn(std::size_t k, std::size_t field) {
    return k * kRowFieldCount + field;
}
enum MaintenanceField : std::size_t { kAction, kIntervalDays, kLastDate, kNextDate };
enum RepairField : std::size_t { kRepairDate, kProblem, kActionTaken, kDownHours };

// The rows of a maintenance or repair card are mirrored, row by row; area
// and item are not.
const FieldText& MirroredField(const MaintenanceCard& card, std::size_t column);
const FieldText& MirroredField(const RepairCard& card, std::size_t column);
using MaintenanceColumns = ColumnGroup<MaintenanceCard, kRowColumnCount>;
using RepairColumns = ColumnGroup<RepairCard, kRowColumnCount>;

// The maintenance program's table of type numbers.
inline constexpr TypeRegistration kMaintenanceTypeNumbers[] = {
    {101, RecordKind::kAreaList},
    {102, RecordKind::kInventoryCard},
    {103, RecordKind::kInventoryCardList},
    {104, RecordKind::kMaintenanceCard},
    {105, RecordKind::kMaintenanceCardList},
    {106, RecordKind::kRepairCard},
    {107, RecordKind::kRepairCardList},
};
const TypeTable& MaintenanceTypes();

// The area list keeps at most this many characters of the date format.
inline constexpr std::size_t kMaskWidth = 8;

// Rewrites the dates of a card's rows from the format `old_mask` into
// `new_mask` (a job's dates when it names an action, a repair's date when
// it has one); a date the old format cannot read is left as it is.
void RewriteDates(MaintenanceCard& card, std::string_view old_mask, std::string_view new_mask);
void RewriteDates(RepairCard& card, std::string_view old_mask, std::string_view new_mask);

bool ReadCardBody(InStream& in, InventoryCard& card);
bool ReadCardBody(InStream& in, MaintenanceCard& card);
bool ReadCardBody(InStream& in, RepairCard& card);
void WriteCardBody(OutStream& out, const InventoryCard& card);
void WriteCardBody(OutStream& out, const MaintenanceCard& card);
void WriteCardBody(OutStream& out, const RepairCard& card);

}  // namespace zore::maint
