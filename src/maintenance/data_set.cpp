#include "maintenance/data_set.h"

#include "common/dates.h"

namespace zore::maint {

void CardEntries::Clear() {
    inventory_edit = InventoryCard{};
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
    std::string mask = std::move(areas_.date_mask);
    areas_ = AreaList{};
    areas_.date_mask = std::move(mask);
    inventory_ = StreamList<InventoryCard>(kCardListLimit, kCardListDelta);
    maintenance_ = StreamList<MaintenanceCard>(kCardListLimit, kCardListDelta);
    repairs_ = StreamList<RepairCard>(kCardListLimit, kCardListDelta);
    set_ids_.clear();
    history_base_.clear();
    Touch();
}

void DataSet::FillDefaults() {
    FillDefaultAreas(areas_);
    Touch();
}

void DataSet::StartNew() {
    set_untitled_flag(true);
    set_changed_flag(true);
    Clear();
    FillDefaults();
}

std::ptrdiff_t DataSet::FindByCode(std::string_view key) const {
    return FindContaining(inventory_, &InventoryCard::inventory_code, key);
}

std::ptrdiff_t DataSet::FindByItem(std::string_view key) const {
    return FindContaining(inventory_, &InventoryCard::item, key);
}

bool DataSet::RowValid(std::ptrdiff_t row) const {
    return row >= 0 && static_cast<std::size_t>(row) < inventory_.size() &&
           inventory_.size() == maintenance_.size() && inventory_.size() == repairs_.size();
}

AddResult DataSet::AddInventoryCard(InventoryCard card) {
    NumberCardSets();
    AddResult r = inventory_.Add(std::move(card));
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
    if (!inventory_.CanGrow() || !maintenance_.CanGrow() || !repairs_.CanGrow())
        return AddResult::kFull;
    AddInventoryCard(std::move(inventory));
    AddMaintenanceCard(std::move(maintenance));
    AddRepairCard(std::move(repair));
    return AddResult::kAdded;
}

bool DataSet::ReplaceInventoryCard(std::ptrdiff_t row, InventoryCard card) {
    if (!RowValid(row)) return false;
    inventory_[static_cast<std::size_t>(row)] = std::move(card);
    set_changed_flag(true);
    Touch();
    return true;
}

bool DataSet::ReplaceMaintenanceCard(std::ptrdiff_t row, MaintenanceCard card) {
    if (!RowValid(row)) return false;
    maintenance_[static_cast<std::size_t>(row)] = std::move(card);
    set_changed_flag(true);
    Touch();
    return true;
}

bool DataSet::ReplaceRepairCard(std::ptrdiff_t row, RepairCard card) {
    if (!RowValid(row)) return false;
    repairs_[static_cast<std::size_t>(row)] = std::move(card);
    set_changed_flag(true);
    Touch();
    return true;
}

bool DataSet::DeleteCardSet(std::ptrdiff_t row) {
    if (!RowValid(row)) return false;
    auto at = static_cast<std::size_t>(row);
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

namespace {

// Rewrites one date from the old format into the new one; a date the old
// format cannot read is left as it is.
void RewriteDate(FieldText& text, std::string_view old_mask, std::string_view new_mask) {
    if (text.empty()) return;
    DayNumber day = TextToDayNumber(old_mask, text);
    if (day == kNoDate) return;
    text = DayNumberToText(new_mask, day);
}

void RewriteDates(MaintenanceCard& card, std::string_view old_mask, std::string_view mask) {
    for (MaintenanceAction& row : card.rows) {
        if (row.action.empty()) continue;
        RewriteDate(row.last_date, old_mask, mask);
        RewriteDate(row.next_date, old_mask, mask);
    }
}

void RewriteDates(RepairCard& card, std::string_view old_mask, std::string_view mask) {
    for (RepairRow& row : card.rows)
        if (!row.date.empty()) RewriteDate(row.date, old_mask, mask);
}

}  // namespace

void DataSet::ChangeDateFormat(std::string_view new_mask) {
    // The same format again changes nothing, so nothing is to be saved.
    if (areas_.date_mask == new_mask.substr(0, kMaskWidth)) return;
    std::string old_mask = areas_.date_mask;
    areas_.date_mask = std::string(new_mask.substr(0, kMaskWidth));
    const std::string& mask = areas_.date_mask;
    for (std::size_t i = 0; i < maintenance_.size(); ++i)
        RewriteDates(maintenance_[i], old_mask, mask);
    for (std::size_t i = 0; i < repairs_.size(); ++i) RewriteDates(repairs_[i], old_mask, mask);
    // The history compares with the state as it would read now: a change
    // of format alone is no change of a date.
    for (CardSetState& set : history_base_) {
        RewriteDates(set.maintenance, old_mask, mask);
        RewriteDates(set.repair, old_mask, mask);
    }
    set_changed_flag(true);
    Touch();
}

void DataSet::NumberCardSets() const {
    if (set_ids_.size() > inventory_.size()) set_ids_.clear();
    while (set_ids_.size() < inventory_.size()) set_ids_.push_back(next_set_id_++);
}

std::vector<CardSetState> DataSet::CardSetStates() const {
    NumberCardSets();
    std::vector<CardSetState> states;
    states.reserve(inventory_.size());
    for (std::size_t i = 0; i < inventory_.size(); ++i) {
        CardSetState& s = states.emplace_back();
        s.id = set_ids_[i];
        s.inventory = inventory_[i];
        if (i < maintenance_.size()) s.maintenance = maintenance_[i];
        if (i < repairs_.size()) s.repair = repairs_[i];
    }
    return states;
}

}  // namespace zore::maint
