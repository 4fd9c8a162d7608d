/*
 * Holds the in-memory edits of the data set and of the card dialogs' entries. Card set i is
 * inventory_[i], maintenance_[i] and repairs_[i] together, and set_ids_[i] is its identity for the
 * history. Row edits go through RowValid and ChangeRow, which refuse unless the three lists have
 * the same length, then mark the set changed and call Touch. NumberCardSets runs before anything
 * that shifts positions, so that each identity stays with its card. A change of date format
 * rewrites the dates on the cards and records the old and new masks in history_base_.
 */
#include "maintenance/data_set.h"

#include "common/text/dates.h"

namespace zore::maint {

void CardEntries::Clear() {
    inventory_edit = InventoryCard{};
    // The area is moved out and put back because assigning a fresh InventoryCard would blank it
    // along with the other fields.
    FieldText area = std::move(new_inventory.area);
    new_inventory = InventoryCard{};
    new_inventory.area = std::move(area);
    maintenance.rows = {};
    repair.rows = {};
}

void CardEntries::ClearHeaders() {
    for (FieldText* text : {&maintenance.area, &maintenance.inventory_code, &maintenance.item,
                            &repair.area, &repair.inventory_code, &repair.item})
        text->clear();
}

MaintenanceCard ToCard(const MaintenanceEntry& e) {
    return {.area = e.area, .item = e.item, .rows = e.rows};
}
RepairCard ToCard(const RepairEntry& e) {
    return {.area = e.area, .item = e.item, .rows = e.rows};
}

void DataSet::Clear() {
    // AreaList{} would drop the date mask, so the mask is set aside and restored; the card lists
    // restart at the capacities of a new set.
    std::string mask = std::move(areas_.date_mask);
    areas_ = AreaList{};
    areas_.date_mask = std::move(mask);
    inventory_ = StreamList<InventoryCard>(kCardListLimit, kCardListDelta);
    maintenance_ = StreamList<MaintenanceCard>(kCardListLimit, kCardListDelta);
    repairs_ = StreamList<RepairCard>(kCardListLimit, kCardListDelta);
    set_ids_.clear();
    history_base_ = {};
    noted_history_.clear();
    Touch();
}

void DataSet::NoteHistoryEvent(HistoryEvent event) {
    noted_history_.push_back(std::move(event));
    set_changed_flag(true);
}

void DataSet::FillDefaults() {
    FillDefaultAreas(areas_);
    Touch();
}

void DataSet::StartNew() {
    // The flags are set before Clear, which leaves them as they are.
    set_untitled_flag(true);
    set_changed_flag(true);
    Clear();
    FillDefaults();
}

bool DataSet::RowValid(std::ptrdiff_t row) const {
    // False for every row while the lists differ in length, so no single card can be edited out of
    // step with the other two.
    return row >= 0 && static_cast<std::size_t>(row) < inventory_.size() &&
           inventory_.size() == maintenance_.size() && inventory_.size() == repairs_.size();
}

AddResult DataSet::AddInventoryCard(InventoryCard card) {
    // The existing cards are numbered first so that the new card's identity lands at its own
    // position: with 3 cards and 1 identity, the two missing ones are added, then the new card
    // gets the fourth at position 3.
    NumberCardSets();
    AddResult r = inventory_.Add(std::move(card));
    // The comma operator runs all three steps only when the card was really added.
    if (r == AddResult::kAdded) set_ids_.push_back(next_set_id_++), set_changed_flag(true), Touch();
    return r;
}

AddResult DataSet::AddMaintenanceCard(MaintenanceCard card) {
    AddResult r = maintenance_.Add(std::move(card));
    if (r == AddResult::kAdded) set_changed_flag(true), Touch();
    return r;
}

AddResult DataSet::AddRepairCard(RepairCard card) {
    AddResult r = repairs_.Add(std::move(card));
    if (r == AddResult::kAdded) set_changed_flag(true), Touch();
    return r;
}

AddResult DataSet::AddCardSet(InventoryCard inventory, MaintenanceCard maintenance,
                              RepairCard repair) {
    // All three lists are checked before anything is added, so a set is added whole or not at all
    // and the lists stay parallel.
    if (!inventory_.CanGrow() || !maintenance_.CanGrow() || !repairs_.CanGrow())
        return AddResult::kFull;
    AddInventoryCard(std::move(inventory));
    AddMaintenanceCard(std::move(maintenance));
    AddRepairCard(std::move(repair));
    return AddResult::kAdded;
}

bool DataSet::ReplaceInventoryCard(std::ptrdiff_t row, InventoryCard card) {
    return ChangeRow(row, [&](std::size_t i) { inventory_[i] = std::move(card); });
}

bool DataSet::ReplaceMaintenanceCard(std::ptrdiff_t row, MaintenanceCard card) {
    return ChangeRow(row, [&](std::size_t i) { maintenance_[i] = std::move(card); });
}

bool DataSet::ReplaceRepairCard(std::ptrdiff_t row, RepairCard card) {
    return ChangeRow(row, [&](std::size_t i) { repairs_[i] = std::move(card); });
}

bool DataSet::SetInventoryField(std::ptrdiff_t row, FieldText InventoryCard::*field,
                                std::string_view text) {
    return ChangeRow(row, [&](std::size_t i) { inventory_[i].*field = text; });
}

bool DataSet::SetMaintenanceRow(std::ptrdiff_t row, std::size_t k, MaintenanceAction action) {
    // A row index past the card's rows is refused before ChangeRow, so nothing is marked changed.
    if (k >= kCardRows) return false;
    return ChangeRow(row, [&](std::size_t i) { maintenance_[i].rows[k] = std::move(action); });
}

bool DataSet::DeleteCardSet(std::ptrdiff_t row) {
    if (!RowValid(row)) return false;
    auto at = static_cast<std::size_t>(row);
    // The identities are numbered before the erase so that erasing position `row` removes that
    // card's identity and every later card keeps its own.
    NumberCardSets();
    set_ids_.erase(set_ids_.begin() + row);
    inventory_.RemoveAt(at);
    maintenance_.RemoveAt(at);
    repairs_.RemoveAt(at);
    set_changed_flag(true);
    Touch();
    return true;
}

AddResult DataSet::AddArea(std::string name) {
    AddResult r = areas_.names.InsertSorted(std::move(name));
    if (r == AddResult::kAdded) set_changed_flag(true), Touch();
    return r;
}

bool DataSet::DeleteArea(std::string_view name) {
    bool removed = areas_.names.Remove(name);
    set_changed_flag(true);
    Touch();
    return removed;
}

void DataSet::ChangeDateFormat(std::string_view new_mask) {
    // The same format again changes nothing, so nothing is to be saved.
    if (areas_.date_mask == new_mask.substr(0, kMaskWidth)) return;
    // A copy of the old mask is kept because RewriteDates needs both the old and the new one.
    std::string old_mask = areas_.date_mask;
    areas_.date_mask = std::string(new_mask.substr(0, kMaskWidth));
    const std::string& mask = areas_.date_mask;
    for (std::size_t i = 0; i < maintenance_.size(); ++i)
        RewriteDates(maintenance_[i], old_mask, mask);
    for (std::size_t i = 0; i < repairs_.size(); ++i) RewriteDates(repairs_[i], old_mask, mask);
    // The history compares with the state as it would read now: a change
    // of format alone is no change of a date.
    history_base_.date_formats.push_back({std::move(old_mask), mask});
    set_changed_flag(true);
    Touch();
}

void DataSet::NumberCardSets() {
    // More identities than cards cannot be matched to positions, so all are dropped and
    // renumbered; next_set_id_ only grows, so renumbering hands out identities not used before.
    if (set_ids_.size() > inventory_.size()) set_ids_.clear();
    while (set_ids_.size() < inventory_.size()) set_ids_.push_back(next_set_id_++);
}

CardSetsNow DataSet::CardSets() const {
    return {set_ids_, inventory_.items(), maintenance_.items(), repairs_.items()};
}

}  // namespace zore::maint
