// The card commands: Inventory New and Select/Edit with the inventory card
// dialog and its Delete button, and the maintenance and repair card steps.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/listings/selection_list.h"
#include "common/text/dates.h"
#include "maintenance/card_rules.h"
#include "maintenance/dialogs.h"
#include "maintenance/jobs_done.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

// NewCardRefusal returns one of these two values or the id of a string to show, and InventoryNew
// tests for these two before showing anything.
constexpr int kAccepted = 0;
constexpr int kSilentRefusal = -1;

// The checks of a new inventory card, in order: the string to show, 0 when
// the card is accepted, or kSilentRefusal.
int NewCardRefusal(const InventoryCard& e, const DataSet& data) {
    // Reads the card's text for the required column through the member pointer that
    // kInventoryFields holds for that column.
    auto empty = [&e](const RequiredInventoryField& r) {
        return (e.*kInventoryFields[r.field].member).empty();
    };
    // A dialog closed with none of the required fields typed is refused without a message;
    // otherwise the first empty field in table order names the string, so a card with an area but
    // no code and no item gets kBlankInventoryCode.
    if (std::ranges::all_of(kRequiredInventoryFields, empty)) return kSilentRefusal;
    for (const RequiredInventoryField& r : kRequiredInventoryFields)
        if (empty(r)) return r.message;
    // Codes are compared exactly against every stored card, and only once all required fields are
    // filled.
    for (const InventoryCard& card : data.inventory())
        if (card.inventory_code == e.inventory_code) return kExistingInventoryCode;
    return kAccepted;
}

// A new set adds one card to each of the three lists, so every list must have room.
bool CardListsCanGrow(const DataSet& data) {
    return data.inventory().CanGrow() && data.maintenance().CanGrow() && data.repairs().CanGrow();
}

// One entry per card of the area, so that each entry opens its own card.
SelectionList ItemList(const DataSet& data, std::string_view area) {
    // items.cards maps each entry back to its row in the inventory list, which SelectEdit uses to
    // open the chosen card.
    return SelectCards(data.inventory(), &InventoryCard::item, &InventoryCard::inventory_code,
                       [area](const InventoryCard& card) { return card.area == area; });
}

// Only an empty text is replaced; any stored value stays as it is.
void OrDefault(FieldText& text, std::string_view fallback) {
    if (text.empty()) text = fallback;
}

// The inventory card as the edit dialog shows it.
InventoryCard EditEntry(const InventoryCard& card, const std::string& area) {
    // Empty optional fields show placeholders, serial and year "N.A." and the money fields "0",
    // and these are written back when the dialog is accepted.
    InventoryCard entry = card;
    entry.area = area;
    OrDefault(entry.serial_no, "N.A.");
    OrDefault(entry.year_purchased, "N.A.");
    OrDefault(entry.price, "0");
    OrDefault(entry.annual_depreciation, "0");
    OrDefault(entry.present_value, "0");
    return entry;
}

// Copies the stored rows of card set `row` whose key field is present into
// the entry; the other rows keep what the entry holds.
template <class Row, class Columns>
void LoadStoredRows(std::array<Row, kCardRows>& rows, const Columns& columns, std::size_t row,
                    std::size_t key_field, const TextField<Row> (&fields)[kRowFieldCount]) {
    // The size of the first column is taken as the number of stored sets; a row past it leaves the
    // entry untouched.
    if (row >= columns[0].size()) return;
    for (std::size_t k = 0; k < kCardRows; ++k) {
        // A stored row with an empty key field counts as unused, so the entry's row k keeps what
        // it already holds.
        if (columns[RowColumn(k, key_field)][row].empty()) continue;
        for (std::size_t f = 0; f < kRowFieldCount; ++f)
            rows[k].*fields[f].member = columns[RowColumn(k, f)][row];
    }
}

}  // namespace

// --- Inventory New -------------------------------------------------------------------

void MaintenanceProgram::InventoryNew() {
    if (ListingOpen()) {
        ShowString(port_, kStrings, kListingsDisplayed);
        return;
    }
    // The changed flag is set before the dialog runs, so a cancelled or refused New still counts
    // as a change.
    data_.set_changed_flag(true);
    entries_.Clear();
    const auto& areas = data_.areas().names.texts;
    if (areas.empty()) {
        ShowString(port_, kStrings, kNoAreasDefined);
        return;
    }
    InventoryCard& entry = entries_.new_inventory;
    DialogForm form;
    PutEntry(form, kNewInventoryControls, entry);
    FormValue& area_list = form[InventoryControl(kNewInventoryControls, kInvArea)];
    area_list.choices = areas.items();
    area_list.text.clear();  // a drop-down list stands on its chosen entry only
    // The drop-down preselects the entry's area only while that name is still in the area list;
    // otherwise nothing is selected.
    auto last_area = std::find(areas.begin(), areas.end(), entry.area);
    if (last_area != areas.end()) area_list.selected = static_cast<int>(last_area - areas.begin());
    if (port_.RunDialog(kNewInventoryDialog, form) != kIdOk) return;
    TakeEntry(form, kNewInventoryControls, entry);

    const int refusal = NewCardRefusal(entry, data_);
    if (refusal == kSilentRefusal) return;
    if (refusal != kAccepted) {
        ShowString(port_, kStrings, refusal);
        return;
    }
    // Room in the lists is checked after the fields, so a missing field is reported first.
    if (!CardListsCanGrow(data_)) {
        port_.ShowMessage(FixedMessage(kCardListsFull));
        return;
    }
    // While set, both card steps append instead of replacing, and store their card even when
    // cancelled.
    new_set_ = true;
    data_.AddInventoryCard(entry);
    // The card just added is the last of the inventory list; with three sets before it, the new
    // row is 3.
    current_row_ = static_cast<std::ptrdiff_t>(data_.card_set_count()) - 1;
    // Fills the headers of both step entries so that CardSetSelected accepts the new set.
    SetCardHeaders(data_.inventory()[static_cast<std::size_t>(current_row_)], entry.area);
    // Both steps store their card even when cancelled, so the three lists
    // keep equal length; the repair step ends the new-set state.
    MaintenanceCardStep();
    RepairCardStep();
    // RepairCardStep clears new_set_ only once it passes its own check; this clears it on every
    // path.
    new_set_ = false;
}

// The maintenance and repair entries share the set's area, code and item, which later name the set
// to store into.
void MaintenanceProgram::SetCardHeaders(const InventoryCard& card, std::string_view area) {
    auto& m = entries_.maintenance;
    auto& r = entries_.repair;
    m.area = r.area = area;
    m.inventory_code = r.inventory_code = card.inventory_code;
    m.item = r.item = card.item;
}

// --- Select/Edit and the inventory card dialog ---------------------------------------

void MaintenanceProgram::SelectEdit() {
    // Each pass clears the entries and the current area, and the area box opens again until an
    // area is chosen or it is cancelled.
    for (;;) {
        if (ListingOpen()) {
            ShowString(port_, kStrings, kListingsDisplayed);
            return;
        }
        entries_.Clear();
        current_area_.clear();
        // An untitled data set with no cards passes here and is refused after the area box
        // instead.
        if (!data_.untitled_flag() && data_.inventory().empty()) {
            ShowString(port_, kStrings, kNoDataForSelection);
            return;
        }
        if (RunAreaBox(kInventoryAreaDialog) != kIdOk) return;
        if (!current_area_.empty()) break;
        ShowString(port_, kStrings, kNoAreaSelected);
    }
    // Repeats the emptiness check for the untitled case let through above.
    if (data_.inventory().empty()) {
        ShowString(port_, kStrings, kNoDataForSelection);
        return;
    }
    const SelectionList items = ItemList(data_, current_area_);
    if (items.empty()) {
        ShowString(port_, kStrings, kNoDataInArea);
        return;
    }
    DialogForm form;
    form[kItemListAreaControl].text = current_area_;
    form[kItemListAreaControl].read_only = true;
    FormValue& list = form[kItemListControl];
    list.choices = items.entries;
    // The last choice is restored only while it is in range, since another area may list fewer
    // items.
    if (last_item_choice_ >= 0 && static_cast<std::size_t>(last_item_choice_) < items.size())
        list.selected = last_item_choice_;
    if (port_.RunDialog(kItemListDialog, form) != kIdOk) return;
    // Accepting the item list marks the data changed, even when no item is chosen.
    data_.set_changed_flag(true);
    const int chosen = form.Find(kItemListControl)->selected;
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= items.size()) {
        ShowString(port_, kStrings, kNoItemSelected);
        return;
    }
    last_item_choice_ = chosen;
    const std::size_t row = items.cards[static_cast<std::size_t>(chosen)];
    current_row_ = static_cast<std::ptrdiff_t>(row);
    const InventoryCard& card = data_.inventory()[row];
    entries_.inventory_edit = EditEntry(card, current_area_);
    SetCardHeaders(card, current_area_);
    OpenInventoryCard();
}

void MaintenanceProgram::OpenInventoryCard() {
    // The card commands are enabled even when the card is refused below.
    host().EnableCardCommands();
    if (data_.inventory().empty()) {
        ShowString(port_, kStrings, kNoDataForSelection);
        return;
    }
    InventoryCard& entry = entries_.inventory_edit;
    DialogForm form;
    PutEntry(form, kInventoryCardControls, entry);
    form[InventoryControl(kInventoryCardControls, kInvCode)].read_only = true;

    const int result = port_.RunDialog(kInventoryCardDialog, form);
    // After Delete, the result is not kIdOk, so the dialog's edits are dropped.
    if (result == kIdDelete) DeleteCardSet();
    if (result != kIdOk) return;

    // The code names the set being edited; it is shown read-only.
    const FieldText code = entry.inventory_code;
    TakeEntry(form, kInventoryCardControls, entry);
    entry.inventory_code = code;
    // Stores only while the current row still holds that code, so a set deleted or moved meanwhile
    // is not overwritten.
    if (HeaderNamesCurrentSet(code)) data_.ReplaceInventoryCard(current_row_, entry);
}

void MaintenanceProgram::DeleteCardSet() {
    if (ShowString(port_, kStrings, kDeleteSetQuestion) != kIdYes) return;
    data_.DeleteCardSet(current_row_);
    // current_row now names the set that followed; the card steps refuse
    // until a set is chosen again.
    entries_.ClearHeaders();
    data_.set_changed_flag(true);
}

// --- Maintenance and repair card steps -----------------------------------------------

bool MaintenanceProgram::CardSetSelected(std::string_view header_area) const {
    // Headers cleared by ForgetSelectedSet or DeleteCardSet leave the area empty, which refuses
    // both steps.
    return !header_area.empty() && current_row_ >= 0 &&
           static_cast<std::size_t>(current_row_) < data_.card_set_count();
}

bool MaintenanceProgram::HeaderNamesCurrentSet(std::string_view code) const {
    // The row is compared only after current_row_ >= 0 has held, by the order of the && checks.
    const auto row = static_cast<std::size_t>(current_row_);
    return current_row_ >= 0 && row < data_.card_set_count() &&
           data_.inventory()[row].inventory_code == code;
}

// One unreadable last date fails the whole card, although rows before it already have new next
// dates; an out-of-range next date is still stored and its message kept for later.
bool MaintenanceProgram::DerivedNextDates(std::vector<Message>& kept) {
    const std::string& mask = data_.date_mask();
    kept.clear();
    for (MaintenanceAction& row : entries_.maintenance.rows) {
        if (row.last_date.empty()) continue;
        if (!ParseDateText(mask, row.last_date).valid) return false;
        const NextDate next = DeriveNextDate(mask, row.last_date, row.interval_days);
        row.next_date = next.text;
        if (next.status == NextDateStatus::kOutOfRange)
            kept.push_back(NextDateKeptMessage(
                NextDateOutOfRangeText(row.action, row.last_date, row.interval_days, mask)));
    }
    return true;
}

void MaintenanceProgram::MaintenanceCardStep() {
    MaintenanceEntry& entry = entries_.maintenance;
    if (!CardSetSelected(entry.area)) {
        ShowString(port_, kStrings, kNoCardSetSelected);
        return;
    }
    // A new set keeps the rows the entry holds; an existing set loads its stored rows first.
    if (!new_set_)
        LoadStoredRows(entry.rows, data_.maintenance_columns(),
                       static_cast<std::size_t>(current_row_), kAction, kMaintenanceActionFields);
    // Shown again after an unreadable last date, until every last date reads.
    std::vector<Message> kept;
    // Cancelling an existing set leaves without storing; a new set is still derived and stored so
    // the lists keep equal length, and an unreadable date reopens the dialog even then.
    for (;;) {
        DialogForm form;
        PutEntry(form, entry);
        if (port_.RunDialog(kMaintenanceCardDialog, form) == kIdOk)
            TakeEntry(form, entry);
        else if (!new_set_)
            return;
        if (DerivedNextDates(kept)) break;
        port_.ShowMessage(InvalidDateMessage(data_.date_mask()));
    }
    // Messages about out-of-range dates appear only after every last date reads, and only those of
    // the last pass.
    for (const Message& message : kept) port_.ShowMessage(message);
    if (new_set_)
        data_.AddMaintenanceCard(ToCard(entry));
    else if (HeaderNamesCurrentSet(entry.inventory_code))
        data_.ReplaceMaintenanceCard(current_row_, ToCard(entry));
}

void MaintenanceProgram::RepairCardStep() {
    RepairEntry& entry = entries_.repair;
    if (!CardSetSelected(entry.area)) {
        ShowString(port_, kStrings, kNoCardSetSelected);
        return;
    }
    // Rows count as used by their repair date, as maintenance rows do by their action.
    if (!new_set_)
        LoadStoredRows(entry.rows, data_.repair_columns(), static_cast<std::size_t>(current_row_),
                       kRepairDate, kRepairRowFields);
    DialogForm form;
    PutEntry(form, entry);
    // Unlike the maintenance step, the repair dialog is shown once and no date is checked.
    if (port_.RunDialog(kRepairCardDialog, form) == kIdOk)
        TakeEntry(form, entry);
    else if (!new_set_)
        return;
    if (new_set_)
        data_.AddRepairCard(ToCard(entry));
    else if (HeaderNamesCurrentSet(entry.inventory_code))
        data_.ReplaceRepairCard(current_row_, ToCard(entry));
    // Ends the new-set state here as well, for when this step runs after MaintenanceCardStep
    // within InventoryNew.
    new_set_ = false;
}

}  // namespace zore::maint
